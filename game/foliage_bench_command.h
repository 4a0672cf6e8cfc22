#pragma once
// thornvale --foliage-bench FILE: the renderer's walk over any foliage file, headless (culling,
// levels of detail and batching, no GPU), timed against a plain loop writing as many matrices.
namespace Thornvale {

struct Options;

// Prints one JSON line with the figures and answers 0, or prints why the file cannot be read to
// stderr and answers 1.
int RunFoliageBenchCommand(const Options& options);

}  // namespace Thornvale
