// The Node program: the WebAssembly demo on the virtual clock, with the headless run's options.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/frame_crc.hpp"
#include "host/host_error.hpp"
#include "host/options.hpp"
#include "host/run_report.hpp"
#include "host/scripted_keys.hpp"
#include "host/time_of_day.hpp"
#include "platform/program.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

constexpr const char* kNodeOptions[] = {"--time", "--key", "--stats",   "--frame-crc",
                                        "--help", "-h",    "--version", "--headless"};

// emscripten's own isatty answers yes for any standard stream; Node knows the truth.
bool stdout_is_terminal() {
    return EM_ASM_INT({ return require('tty').isatty(1) ? 1 : 0; }) != 0;
}

std::string node_usage_text() {
    return "usage: node retrace-node.js [options]\n"
           "Runs the retrace demo compiled to WebAssembly on a virtual clock, as fast as it goes.\n"
           "\n"
           "  --time HH:MM:SS.hh     the DOS time of day the program reads (default: local time)\n"
           "  --key FRAME:CODE       scan code CODE (two hex digits) arrives on port 60h as frame\n"
           "                         FRAME begins; 0:01 holds Escape from the start; repeatable\n"
           "  --stats                print frames=N polls=P exit=C on stderr at the end\n"
           "  --frame-crc FILE       one line per frame, N CRC: the CRC-32 of its RGB picture\n"
           "  --help                 show this help\n"
           "  --version              show the version\n";
}

class CrcFile {
  public:
    explicit CrcFile(std::string path) : path_(std::move(path)) {
        if (path_.empty()) return;
        file_ = std::fopen(path_.c_str(), "w");
        if (!file_) fail();
    }
    ~CrcFile() {
        if (file_) std::fclose(file_);
    }
    void write(uint32_t frame, uint32_t crc) {
        if (file_ && std::fprintf(file_, "%u %08x\n", static_cast<unsigned>(frame), crc) < 0)
            fail();
    }
    void close() {
        if (!file_) return;
        const bool good = std::fflush(file_) == 0 && !std::ferror(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!good || !closed) fail();
    }
    bool wanted() const { return !path_.empty(); }
    // A checksum file cut short would pass for a shorter run: none is left behind.
    void discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!path_.empty()) std::remove(path_.c_str());
    }

  private:
    [[noreturn]] void fail() {
        throw HostError{"cannot write '" + path_ + "': " + std::strerror(errno), 1};
    }
    std::string path_;
    std::FILE* file_ = nullptr;
};

class NodeHost : public MachineHost {
  public:
    NodeHost(const Options& options, CrcFile& crcs)
        : pinned_time_(options.time), keys_(options.keys), crcs_(crcs) {}

    void vertical_retrace(VirtualPc& pc, uint32_t frame) override {
        if (crcs_.wanted()) {
            scan_out(pc, frame_);
            crcs_.write(frame, frame_crc(frame_));
        }
        keys_.deliver_due(pc.keyboard(), frame);
    }
    DosTime time_of_day() override { return retrace::time_of_day(pinned_time_); }
    void console_output(char character) override { std::fputc(character, stdout); }

  private:
    std::optional<DosTime> pinned_time_;
    ScriptedKeys keys_;
    CrcFile& crcs_;
    IndexedFrame frame_;
};

// The options the native program has but this one cannot honour are refused by name.
std::string refused_option(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string name = arguments[i].substr(0, arguments[i].find('='));
        if (name.rfind("-", 0) != 0) continue;
        bool known = false;
        for (const char* option : kNodeOptions)
            known = known || name == option;
        if (!known) return "'" + name + "' is not an option of the Node build (see --help)";
        const bool takes_value = name == "--time" || name == "--key" || name == "--frame-crc";
        if (takes_value && arguments[i].find('=') == std::string::npos) ++i;
    }
    return {};
}

int run(const std::vector<std::string>& arguments) {
    if (const std::string refused = refused_option(arguments); !refused.empty())
        throw HostError{refused, kExitBadOptions};
    std::vector<std::string> shared;
    std::string crc_path;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--frame-crc" || arguments[i].rfind("--frame-crc=", 0) == 0) {
            const bool inline_value = arguments[i].size() > 11;
            if (!inline_value && i + 1 >= arguments.size())
                throw HostError{"--frame-crc needs a value", kExitBadOptions};
            crc_path = inline_value ? arguments[i].substr(12) : arguments[++i];
            if (crc_path.empty()) throw HostError{"--frame-crc needs a file name", kExitBadOptions};
        } else {
            shared.push_back(arguments[i]);
        }
    }
    const OptionsResult parsed = parse_options(shared);
    if (!parsed.error.empty()) throw HostError{parsed.error, kExitBadOptions};
    if (parsed.options.help) {
        std::fputs(node_usage_text().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("retrace %s\n", RETRACE_VERSION);
        return 0;
    }
    CrcFile crcs(crc_path);
    try {
        auto host = std::make_unique<NodeHost>(parsed.options, crcs);
        auto pc = std::make_unique<VirtualPc>(*host);
        pc->boot_to_prompt("retrace");
        host->vertical_retrace(*pc, 0);
        const int code = run_program(*pc, demo_main);
        crcs.close();
        // The program's text has no final line break; a terminal's prompt should not follow it.
        if (stdout_is_terminal()) std::fputc('\n', stdout);
        std::fflush(stdout);
        if (parsed.options.stats) print_stats(*pc, code);
        return code;
    } catch (const HostError&) {
        crcs.discard();
        throw;
    }
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    try {
        return retrace::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const retrace::HostError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
        return error.exit_code;
    }
}
