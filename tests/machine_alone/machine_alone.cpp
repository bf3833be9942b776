// The machine linked alone, without the demo: it boots, prints and scans its text screen out
// with its own ROM font. It fails to link if the machine needs anything of the demo's.
#include <cstdio>
#include <memory>

#include "platform/machine_host.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace {

struct SilentHost : retrace::MachineHost {
    void vertical_retrace(retrace::VirtualPc&, uint32_t) override {}
    retrace::DosTime time_of_day() override { return {}; }
    void console_output(char) override {}
};

}  // namespace

int main() {
    SilentHost host;
    auto pc = std::make_unique<retrace::VirtualPc>(host);
    pc->boot_to_prompt("retrace");
    auto frame = std::make_unique<retrace::IndexedFrame>();
    retrace::scan_out(*pc, *frame);
    // The prompt's characters are drawn from the font: some dot of the screen is lit.
    for (int i = 0; i < frame->width * frame->height; ++i) {
        if (frame->pixels[static_cast<size_t>(i)] != frame->pixels[0]) return 0;
    }
    std::fputs("machine_alone: the text screen shows no character\n", stderr);
    return 1;
}
