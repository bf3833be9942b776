// The Node program: the WebAssembly demo on the virtual clock, with the headless run's options.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver/demo.hpp"
#include "host/core/frame_crc.hpp"
#include "host/core/host_error.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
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

// --frame-crc: one line per frame, written as the frames go into a temporary of its own beside
// the file, which takes the file's name only when the run ends well: a user's old list survives a
// failed run, and a link planted at the temporary's name is never followed.
class CrcOutput : public FrameOutput {
  public:
    explicit CrcOutput(std::string path) : path_(std::move(path)) {}
    ~CrcOutput() override { abandon(); }
    void open() override {
        std::string name = path_ + ".partial-XXXXXX";
        const int descriptor = mkstemp(name.data());
        if (descriptor < 0) fail(path_);
        temporary_ = name;
        file_ = fdopen(descriptor, "w");
        if (!file_) {
            close(descriptor);
            fail(temporary_);
        }
    }
    void capture(const VirtualPc& pc, uint32_t frame) override {
        scan_out(pc, frame_);
        if (std::fprintf(file_, "%u %08x\n", static_cast<unsigned>(frame), frame_crc(frame_)) < 0)
            fail(temporary_);
    }
    void finish() override {
        const bool good = std::fflush(file_) == 0 && !std::ferror(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!good || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(path_);
        temporary_.clear();
    }
    // A checksum file cut short would pass for a shorter run: none is left behind.
    void abandon() override {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!temporary_.empty()) std::remove(temporary_.c_str());
        temporary_.clear();
    }

  private:
    [[noreturn]] static void fail(const std::string& path) {
        throw HostError{"cannot write '" + path + "': " + std::strerror(errno), kExitEnvironment};
    }
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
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
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    std::unique_ptr<CrcOutput> crcs;
    std::vector<FrameOutput*> outputs;
    if (!crc_path.empty()) {
        crcs = std::make_unique<CrcOutput>(crc_path);
        outputs.push_back(crcs.get());
    }
    return run_headless(run_settings(parsed.options, stdout_is_terminal()), demo_main, outputs);
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    try {
        return retrace::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const retrace::HostError& error) {
        return retrace::report_host_error(error);
    }
}
