#pragma once
// The start of a benchmark program that draws: Google Benchmark takes its flags, the log keeps
// to warnings, and a headless GPU context opens. When there is no GPU the reason is printed and
// the program should end with 1.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/base/log.h"
#include "engine/gpu/context.h"

/// The headless context, or null (with the reason on standard error) when flags are wrong or
/// no context can be made.
inline std::unique_ptr<Engine::GpuContext> StartGpuBenchmark(int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return nullptr;
  Engine::Log::SetLevel(Engine::LogLevel::Warning);
  try {
    return Engine::GpuContext::Create({Engine::GpuContextKind::Headless});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "no GPU context: %s\n", e.what());
    return nullptr;
  }
}
