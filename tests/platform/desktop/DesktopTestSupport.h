// Helpers of the desktop and file-command tests, beside the shared temporary folder and
// file helpers: a launcher that records its calls, and a program that records the
// argument vector and working folder it was started with.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Launcher.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::testing {

// A shell script that writes its working folder and then each argument, each ended by
// a NUL, into `output` (through a rename, so a reader never sees half of it).
inline std::string WriteRecordingProgram(const std::string& script, const std::string& output) {
  WriteFile(script, "#!/bin/sh\nprintf '%s\\0' \"$PWD\" \"$@\" > '" + output + ".part' && mv '" + output + ".part' '" +
                        output + "'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

// What the recording program wrote, waiting for it up to a deadline: the working
// folder first, then the arguments. Empty when it never ran.
inline std::vector<std::string> WaitForRecording(const std::string& output,
                                                 std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> fields;
  if (!std::filesystem::exists(output)) return fields;
  const std::string text = ReadFile(output);
  std::size_t start = 0;
  for (std::size_t nul = text.find('\0'); nul != std::string::npos; nul = text.find('\0', start)) {
    fields.push_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  return fields;
}

// A launcher that records every call and succeeds.
class RecordingLauncher : public platform::Launcher {
 public:
  struct Call {
    std::string what;
    std::vector<std::string> arguments;
    std::string folder;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  bool terminal = true;  // whether a terminal program is installed
  bool viewer = true;    // whether a program to show documents is installed
  bool succeed = true;   // false: every call fails, as on a desktop without the program

  bool OpenPath(const std::string& path) override { return Record("open", {path}); }
  bool OpenWebPage(const std::string& url) override { return Record("web", {url}); }
  bool OpenDocumentAt(const std::string& path, const std::string& section) override {
    return Record("document", {path, section});
  }
  bool ShowItems(const std::vector<std::string>& paths) override { return Record("show", paths); }
  bool ShowItemProperties(const std::vector<std::string>& paths) override { return Record("properties", paths); }
  bool OpenTerminal(const std::string& folder) override { return Record("terminal", {}, folder); }
  bool HasTerminal() const override { return terminal; }
  bool HasDocumentViewer(const std::string&) const override { return viewer; }
  bool StartProgram(const std::vector<std::string>& argv, const std::string& folder) override {
    return Record("start", argv, folder);
  }

 private:
  bool Record(std::string what, std::vector<std::string> arguments, std::string folder = {}) {
    calls.push_back({std::move(what), std::move(arguments), std::move(folder)});
    return succeed;
  }
};

}  // namespace veltrum::testing
