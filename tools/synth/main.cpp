// millrace_synth: writes the game's sound clips as 16-bit WAV files.
//   millrace_synth --out DIR [NAME...]   the named clips (all without names) into DIR
//   millrace_synth --list                 the names of every clip

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "tools/synth/synth.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: millrace_synth --out DIR [NAME...] | --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    for (const auto& name : Synth::ClipNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (args.size() < 2 || args[0] != "--out") return Usage();
  const std::filesystem::path dir = args[1];
  std::vector<std::string> names(args.begin() + 2, args.end());
  if (names.empty()) names = Synth::ClipNames();
  try {
    std::filesystem::create_directories(dir);
    for (const auto& name : names) {
      const Synth::Clip clip = Synth::BuildClip(name);
      // Written beside the target and renamed, so an interrupted build never leaves half a file.
      const std::filesystem::path target = dir / (name + ".wav");
      const std::filesystem::path partial = dir / (name + ".wav.partial");
      {
        Engine::WavWriter writer(partial, clip.channels, Synth::RATE, Engine::WavSampleFormat::PCM16);
        if (!writer.Write(clip.samples)) throw std::runtime_error(partial.string() + ": write failed");
        writer.Close();
      }
      std::filesystem::rename(partial, target);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "millrace_synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
