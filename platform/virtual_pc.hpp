// The virtual PC: the adapter, video BIOS, DOS and keyboard port that the demo runs on.
//
// The demo sees it as the real machine: port reads and writes, the A000h and B800h windows
// and software interrupts. Time enters only through input status 1 (3DAh): a read while the
// screen is displayed asks the host for the next vertical retrace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/crtc.hpp"
#include "platform/dac.hpp"
#include "platform/graphics_memory.hpp"
#include "platform/keyboard_port.hpp"
#include "platform/machine_host.hpp"
#include "platform/ports.hpp"
#include "platform/registers.hpp"
#include "platform/text_memory.hpp"

namespace retrace {

enum class VideoMode : uint8_t { kText80x25 = 0x03, kGraphics320x200 = 0x13 };

// Text modes always show 400 lines: 25 rows of 16, or 50 of 8 after the 8×8 font load.
inline constexpr uint16_t kTextScanLines = 400;

// What the video BIOS remembers between calls.
struct BiosVideoState {
    VideoMode mode = VideoMode::kText80x25;
    uint8_t character_height = 16;
    uint8_t cursor_column = 0;
    uint8_t cursor_row = 0;

    uint8_t text_rows() const { return static_cast<uint8_t>(kTextScanLines / character_height); }
};

inline constexpr uint8_t kTextColumns = 80;
inline constexpr uint8_t kBlankAttribute = 0x07;

class VirtualPc {
  public:
    explicit VirtualPc(MachineHost& host);

    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    // A word write: the low byte to `port`, the high byte to `port` + 1.
    void out16(uint16_t port, uint16_t value);
    // A run of byte writes to one port ("rep outsb").
    void out_run(uint16_t port, const uint8_t* values, size_t count);

    GraphicsMemory& graphics() { return graphics_; }
    TextMemory& text() { return text_; }

    void int10(Registers& registers);
    void int21(Registers& registers);

    // Host side.
    const GraphicsMemory& graphics() const { return graphics_; }
    const TextMemory& text() const { return text_; }
    const Dac& dac() const { return dac_; }
    const Crtc& crtc() const { return crtc_; }
    const BiosVideoState& bios() const { return bios_; }
    KeyboardPort& keyboard() { return keyboard_; }
    const KeyboardPort& keyboard() const { return keyboard_; }
    uint32_t frames() const { return frames_; }
    // After the program has ended the machine still runs: the retrace comes round as if a
    // program waited for it, so the DOS cursor keeps blinking.
    void run_one_retrace();
    // Sees every port write before the adapter does: a trace for studying what the program
    // does, and the way tests watch the order of writes.
    void set_port_write_observer(std::function<void(uint16_t port, uint8_t value)> observer) {
        port_write_observer_ = std::move(observer);
    }
    // Keeps, for every byte of video memory, the frame that first shows its last write
    // (0: not written since the record began) and what `tag` said then: for a host that asks
    // where a pixel came from. Off, writes cost one test more.
    void record_writes(bool on, WriteTagSource tag = nullptr) {
        graphics_.record_writes(on, tag);
        text_.record_writes(on, tag);
    }
    void set_write_tag(WriteTagSource tag) {
        graphics_.set_write_tag(tag);
        text_.set_write_tag(tag);
    }
    // The 80×25 screen DOS leaves when it starts a program: the prompt, the command typed
    // and the cursor on the next line.
    void boot_to_prompt(std::string_view command_line);

  private:
    // A retrace is seen by two reads, so a wait that starts during one still catches its end.
    static constexpr uint8_t kReadsPerRetrace = 2;

    uint8_t read_input_status();
    void set_video_mode(uint8_t mode);
    void load_font_8x8();
    void teletype(char character);
    void scroll_text_up();
    void sync_cursor_location();

    MachineHost& host_;
    GraphicsMemory graphics_;
    TextMemory text_;
    Dac dac_;
    Crtc crtc_;
    KeyboardPort keyboard_;
    BiosVideoState bios_;
    std::function<void(uint16_t, uint8_t)> port_write_observer_;
    uint32_t frames_ = 0;
    uint8_t retrace_reads_ = 0;
};

// Inline: palette loads and fades write the DAC data port hundreds of times a frame.
inline void VirtualPc::out(uint16_t port, uint8_t value) {
    if (port_write_observer_) port_write_observer_(port, value);
    switch (port) {
        case kSequencerIndex:
            graphics_.write_sequencer_index(value);
            break;
        case kSequencerData:
            graphics_.write_sequencer_data(value);
            break;
        case kDacWriteIndex:
            dac_.write_write_index(value);
            break;
        case kDacReadIndex:
            dac_.write_read_index(value);
            break;
        case kDacData:
            dac_.write_data(value);
            break;
        case kCrtcIndex:
            crtc_.write_index(value);
            break;
        case kCrtcData:
            crtc_.write_data(value);
            break;
        default:
            break;
    }
}

}  // namespace retrace
