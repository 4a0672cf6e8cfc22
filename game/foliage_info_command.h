#pragma once
// thornvale --foliage-info FILE: what a foliage file holds, as one JSON line, so files the
// project did not make (or that were damaged on the way) can be checked without starting a game.
namespace Thornvale {

struct Options;

// Prints {"cells": C, "subcells": S, "trees": T, "grass": G} and answers 0, or prints why the file
// cannot be read to stderr and answers 1.
int RunFoliageInfoCommand(const Options& options);

}  // namespace Thornvale
