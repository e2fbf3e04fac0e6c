#pragma once
// Block transfers shared by the firmware loader and the sound files: what
// such an operation is posted with and the steps that send it.
#include <cstddef>
#include <cstdint>

#include "Operations.h"

namespace tirm {

inline constexpr std::size_t kBlock = 256;
inline constexpr std::size_t kPage = 2048;

// The data of a transfer operation. The bytes stay with the poster, which
// keeps them unchanged until the operation has completed.
struct Transfer {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uint8_t selector = 0;          // loader or firmware image; the sound file's number
  uint32_t loaderParameter = 0;  // the update file's key for the loader commands
  uint8_t dfuResult = 0;         // how a DFU step ended: 0 or a kDfu* failure code
};

namespace steps {

void putU32(uint8_t* p, uint32_t v);
// S2(CmdLoader, sub, loaderParameter)
void sendLoaderPass(OperationContext& c, uint8_t sub);
// Sends the transfer's bytes as 256-byte blocks of report 3; a short last
// piece overwrites only the front of the payload. Returns false when a
// block's status wait failed.
bool blockSend(OperationContext& c, uint8_t command, bool countProgress);

}  // namespace steps
}  // namespace tirm
