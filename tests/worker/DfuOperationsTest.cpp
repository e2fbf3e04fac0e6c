// The DFU operations of the worker against the bootloader simulator: the
// update's write and leave steps, identification of a bootloader and the
// presence poll with and without the USB library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "DfuSequences.h"
#include "LibusbDfuLink.h"
#include "Operations.h"
#include "SimDfuLink.h"
#include "SimHidLink.h"

namespace tirm {
namespace {

// The panel is unplugged and the bootloader plugged, so only the DFU link can serve an operation.
// dfuPresent is preset as if a poll had already found the bootloader.
struct DfuOperations : ::testing::Test {
  sim::PanelModel panel;
  sim::SimHidLink hid;
  sim::DfuModel bootloader;
  sim::SimDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  // 71680 bytes is 35 blocks of 2048, the page count the write tests expect.
  std::vector<uint8_t> image = std::vector<uint8_t>(71680);

  DfuOperations() {
    panel.plugged = false;
    hid.devices = {&panel};
    bootloader.plugged = true;
    dfu.device = &bootloader;
    mailbox.dfuPresent = 1;
    // Fills a non-repeating byte pattern, so a misplaced or skipped page shows up in the flash
    // comparison.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + i / 977);
    mailbox.data<Transfer>().data = image.data();
    mailbox.data<Transfer>().length = static_cast<uint32_t>(image.size());
  }

  // Clears done, posts the code, runs it synchronously and requires op to be cleared. Returns the
  // completion code, which is 0 when the operation was dropped.
  uint8_t run(uint8_t code, DfuLink& link) {
    mailbox.done = 0;
    mailbox.op = code;
    executeOperation(code, mailbox, hid, link, sleeper, programOperations());
    EXPECT_EQ(mailbox.op.load(), 0);
    return mailbox.done.load();
  }
  uint8_t run(uint8_t code) { return run(code, dfu); }
};

TEST_F(DfuOperations, WriteSends35PagesAndTheFlashEqualsTheImage) {
  // Stale progress and result values, so the test shows that the write resets and overwrites both.
  mailbox.progress = 7;
  mailbox.data<Transfer>().dfuResult = 0xEE;
  EXPECT_EQ(run(OpDfuWrite), OpDfuWrite);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuResultOk);
  EXPECT_EQ(mailbox.progress.load(), 35);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bootloader.flash.begin()));
  const auto downloads = bootloader.downloads();
  // Each of the 35 pages costs three downloads. The last page, 34 × 2048 = 0x11000 bytes in, opens
  // with its erase then its address.
  ASSERT_EQ(downloads.size(), 35u * 3);
  EXPECT_EQ(downloads[3 * 34], "erase 08011000");
  EXPECT_EQ(downloads[3 * 34 + 1], "address 08011000");
  EXPECT_FALSE(dfu.isOpen()) << "closed at the end of the operation";
  EXPECT_EQ(dfu.opens, 1);
}

TEST_F(DfuOperations, RemainderBelowABlockIsNotSent) {
  // 2148 bytes hold one whole 2048-byte block. The trailing 100 bytes are not sent, leaving one
  // page and three downloads.
  mailbox.data<Transfer>().length = 2048 + 100;
  EXPECT_EQ(run(OpDfuWrite), OpDfuWrite);
  EXPECT_EQ(mailbox.progress.load(), 1);
  EXPECT_EQ(bootloader.downloads().size(), 3u);
}

TEST_F(DfuOperations, WriteThatTheBootloaderRefusesReportsAFailure) {
  // The bootloader ignores the erase, so the write reports kDfuDeviceError with no page counted.
  // The link is still closed afterwards.
  bootloader.eraseIgnored = true;
  EXPECT_EQ(run(OpDfuWrite), OpDfuWrite);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuDeviceError);
  EXPECT_EQ(mailbox.progress.load(), 0);
  EXPECT_FALSE(dfu.isOpen());
}

TEST_F(DfuOperations, LeaveStartsTheProgramOrLetsTheBootloaderVanish) {
  EXPECT_EQ(run(OpDfuLeave), OpDfuLeave);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuResultOk);
  EXPECT_TRUE(bootloader.started);
  EXPECT_EQ(bootloader.startAddress, kDfuFlashStart);

  // Second round with a fresh model that disappears on leave: a reset request is made, and the
  // vanished device still yields kDfuResultOk.
  bootloader = sim::DfuModel();
  bootloader.plugged = true;
  bootloader.vanishOnLeave = true;
  mailbox.data<Transfer>().dfuResult = 0xEE;
  EXPECT_EQ(run(OpDfuLeave), OpDfuLeave);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuResultOk);
  EXPECT_EQ(bootloader.resetRequests, 1);
  EXPECT_FALSE(dfu.isOpen());
}

TEST_F(DfuOperations, BootloaderAfterAnHidTimeOutIsIdentified) {
  // Identification over DFU must replace the stale HID status with kStatusOk. It sends no request
  // and opens and closes the link once.
  mailbox.frame.status() = kStatusTimeout;  // left by an earlier HID exchange
  mailbox.frame.command() = 9;
  EXPECT_EQ(run(OpIdentify), OpIdentify);
  EXPECT_EQ(mailbox.frame.status(), kStatusOk);
  EXPECT_TRUE(bootloader.requests().empty()) << "nothing is sent to the bootloader";
  EXPECT_EQ(dfu.opens, 1);
  EXPECT_EQ(dfu.closes, 1);
}

TEST_F(DfuOperations, OperationForABootloaderThatCannotBeOpenedIsDropped) {
  // With the bootloader absent, each DFU-bound code completes with 0 and leaves the stale status
  // untouched.
  bootloader.plugged = false;
  for (uint8_t code : {OpIdentify, OpDfuWrite, OpDfuLeave}) {
    mailbox.frame.status() = kStatusTimeout;
    EXPECT_EQ(run(code), 0) << int(code);
    EXPECT_EQ(mailbox.frame.status(), kStatusTimeout);
  }
}

TEST_F(DfuOperations, PollFindsTheBootloaderOnlyThroughAnAvailableLibrary) {
  // Poll sets dfuPresent through the link and clears it when the link reports its library
  // unavailable.
  mailbox.dfuPresent = 0;
  EXPECT_EQ(run(OpPoll), OpPoll);
  EXPECT_EQ(mailbox.dfuPresent.load(), 1);
  dfu.libraryAvailable = false;
  EXPECT_EQ(run(OpPoll), OpPoll);
  EXPECT_EQ(mailbox.dfuPresent.load(), 0);
}

TEST_F(DfuOperations, WithoutLibusbPresenceStaysZeroAndThePanelStillWorks) {
  // This library name does not load, so DFU presence stays 0 and DFU writes are dropped. HID
  // polling and config reads must still work.
  LibusbDfuLink missing("libtirm-no-such-library.so.4");
  mailbox.dfuPresent = 0;
  EXPECT_EQ(run(OpPoll, missing), OpPoll);
  EXPECT_EQ(mailbox.dfuPresent.load(), 0);
  EXPECT_EQ(run(OpDfuWrite, missing), 0) << "dropped: no bootloader";
  panel.plugged = true;
  EXPECT_EQ(run(OpPoll, missing), OpPoll);
  EXPECT_EQ(mailbox.appPresent.load(), 1);
  EXPECT_EQ(run(OpReadConfig, missing), OpReadConfig);
  EXPECT_EQ(mailbox.frame.status(), kStatusOk);
  EXPECT_EQ(mailbox.data<ConfigImage>(), panel.config);
}

}  // namespace
}  // namespace tirm

namespace tirm {
namespace {

// The whole DFU path of an update through the real libusb 0.1 link, loaded
// with dlopen, against the virtual bootloader library.
TEST(DfuOperationsThroughLibusb, PollIdentifyWriteAndLeave) {
  using ModelFn = sim::DfuModel* (*)();
  // The link and this test load the same library, so dlsym reaches the model the link talks to.
  // That model is then reset to a fresh state.
  LibusbDfuLink link{TIRM_VIRTUAL_BOOTLOADER};
  void* library = dlopen(TIRM_VIRTUAL_BOOTLOADER, RTLD_NOW | RTLD_LOCAL);
  sim::DfuModel& bootloader = *reinterpret_cast<ModelFn>(dlsym(library, "tirm_sim_dfu"))();
  bootloader = sim::DfuModel();
  bootloader.plugged = true;
  // The bootloader begins in an error state, and the write below must still succeed from it.
  bootloader.startInError();

  sim::SimHidLink hid;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  auto run = [&](uint8_t code) {
    mailbox.done = 0;
    mailbox.op = code;
    executeOperation(code, mailbox, hid, link, sleeper, programOperations());
    return mailbox.done.load();
  };
  std::vector<uint8_t> image(71680);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i ^ (i >> 11));
  mailbox.data<Transfer>().data = image.data();
  mailbox.data<Transfer>().length = static_cast<uint32_t>(image.size());
  // Stale HID time-out that identification through the bootloader must replace with kStatusOk.
  mailbox.frame.status() = kStatusTimeout;

  EXPECT_EQ(run(OpPoll), OpPoll);
  EXPECT_EQ(mailbox.dfuPresent.load(), 1);
  EXPECT_EQ(run(OpIdentify), OpIdentify);
  EXPECT_EQ(mailbox.frame.status(), kStatusOk);
  EXPECT_EQ(run(OpDfuWrite), OpDfuWrite);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuResultOk);
  EXPECT_EQ(mailbox.progress.load(), 35);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bootloader.flash.begin()));
  EXPECT_EQ(run(OpDfuLeave), OpDfuLeave);
  EXPECT_EQ(mailbox.data<Transfer>().dfuResult, kDfuResultOk);
  EXPECT_TRUE(bootloader.started);
  EXPECT_EQ(run(OpPoll), OpPoll);
  // After leave the program runs, so a fresh poll no longer finds the bootloader.
  EXPECT_EQ(mailbox.dfuPresent.load(), 0) << "the program runs: the bootloader is gone";
  // close() returning false shows that no handle was left open by the operations above.
  EXPECT_FALSE(link.close()) << "every operation closed its handle";
}

}  // namespace
}  // namespace tirm
