#pragma once
// The program's features, in the order of the main window's tabs. A feature
// is a folder of src/ and one entry here: X(Name) stands for the descriptors
// kNameCore (its folder's core library: operations, command-line
// subcommands) and kNameUi (its widgets and actions), whose type base/Feature.h
// declares. The worker's operation table, the command line's subcommands and
// the main window's tabs are all built from this list.
#define TIRM_FEATURES(X) X(Config) X(Log) X(Keys) X(State) X(Update) X(Voice)
