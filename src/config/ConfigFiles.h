#pragma once
// Configuration files: exactly the 256 bytes of the image, nothing else.
#include "ConfigImage.h"
#include "FileActions.h"

namespace tirm {

const SaveFileTexts& configSaveTexts();
const LoadFileTexts& configLoadTexts();

// True when the file was written.
bool saveConfigFile(Dialogs& dialogs, const ConfigImage& image);
// True when `image` was replaced from a file.
bool loadConfigFile(Dialogs& dialogs, ConfigImage& image);

}  // namespace tirm
