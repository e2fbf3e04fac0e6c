#pragma once
// Every operation code and what it carries, with the program's table, for
// the tests, benchmarks and fuzz targets that drive the worker directly.
#include "ConfigOperations.h"
#include "KeyOperations.h"
#include "LoaderOperations.h"
#include "LogOperations.h"
#include "Program.h"
#include "StateOperations.h"
#include "VoiceOperations.h"
