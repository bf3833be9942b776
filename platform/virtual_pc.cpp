// Port decoding and the retrace signal of the virtual PC.
#include "platform/virtual_pc.hpp"

#include "platform/ports.hpp"

namespace retrace {

VirtualPc::VirtualPc(MachineHost& host) : host_(host) {
    set_video_mode(0x03);
}

uint8_t VirtualPc::in(uint16_t port) {
    switch (port) {
        case kInputStatus1:
            return read_input_status();
        case kKeyboardData:
            return keyboard_.read();
        case kDacData:
            return dac_.read_data();
        case kSequencerData:
            return graphics_.read_sequencer_data();
        case kCrtcData:
            return crtc_.read_data();
        default:
            return 0xFF;
    }
}

void VirtualPc::out16(uint16_t port, uint16_t value) {
    out(port, static_cast<uint8_t>(value));
    out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void VirtualPc::out_run(uint16_t port, const uint8_t* values, size_t count) {
    // Palette loads are runs to the DAC: taken whole unless someone watches every write.
    if (port == kDacData && !port_write_observer_) {
        dac_.write_data_run(values, count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out(port, values[i]);
}

uint8_t VirtualPc::read_input_status() {
    if (retrace_reads_ == 0) {
        ++frames_;
        host_.vertical_retrace(*this, frames_);
        // What is written from here on is first shown by the next frame.
        graphics_.set_write_frame(frames_ + 1);
        text_.set_write_frame(frames_ + 1);
    }
    if (retrace_reads_ < kReadsPerRetrace) {
        ++retrace_reads_;
        return kStatusVerticalRetrace | kStatusDisplayDisabled;
    }
    retrace_reads_ = 0;
    return kStatusDisplayDisabled;
}

void VirtualPc::run_one_retrace() {
    const uint32_t frame = frames_;
    while (frames_ == frame)
        read_input_status();
}

void VirtualPc::boot_to_prompt(std::string_view command_line) {
    set_video_mode(0x03);
    for (char c : std::string_view("C:\\>"))
        teletype(c);
    for (char c : command_line)
        teletype(c);
    teletype('\r');
    teletype('\n');
}

}  // namespace retrace
