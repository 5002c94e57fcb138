// The command line: any vector of arguments (the input split at its zero bytes) is taken or refused
// with exactly one short line, and what is taken is sane.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/settings.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"zorblix"};
    std::string arg;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] != 0) {
            arg += static_cast<char>(data[i]);
            continue;
        }
        args.push_back(arg);
        arg.clear();
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    char* told = nullptr;
    std::size_t toldSize = 0;
    std::FILE* messages = open_memstream(&told, &toldSize);
    CommandLine out;
    const bool taken = parseCommandLine(static_cast<int>(args.size()), argv.data(), out, messages);
    std::fclose(messages);
    const std::string said(told, toldSize);
    std::free(told);

    if (taken) {
        check(said.empty());
        check(!out.scale || (*out.scale >= 1 && *out.scale <= 4));
        check(out.levelsFile.empty() || out.levelsFile[0] == '/');
        check(out.importSet.empty() || out.importSet[0] == '/');
        check(!out.exportSet || out.exportSet->second[0] == '/');
        check(out.importSet.empty() + !out.exportSet + !out.resetLevels >= 2);
    } else {
        // One line, however long what was typed: a value is shown as at most 40 characters.
        check(!said.empty() && said.find('\n') == said.size() - 1);
        check(said.size() <= 256);
    }
    return 0;
}
