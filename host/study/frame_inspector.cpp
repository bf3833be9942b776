// The --inspect run: the record of writes on from the start, the frames it needs scanned out.
#include "host/study/frame_inspector.hpp"

#include <cstdio>

#include "host/core/host_error.hpp"
#include "host/study/sequence_tag.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {

// Follows a run frame by frame and keeps what one inspection line needs. Each retrace updates the
// scene start and the previous DAC, while pictures and facts are taken only at the requested
// frames. Past the last of these the run is closed, and report joins the stored pieces or throws
// if some are absent. The demo is held by reference, so it must outlive the inspector.
FrameInspector::FrameInspector(const InspectRequest& request, const DemoProgram& demo)
    : request_(request), demo_(demo) {}

uint32_t FrameInspector::last_needed() const {
    return std::max(request_.frame, request_.against.value_or(0));
}

void FrameInspector::retrace(VirtualPc& pc, uint32_t frame) {
    // Thrown one frame late, so the last needed frame is handled in full and last_frame_ still
    // names it.
    if (frame > last_needed()) throw RunClosed{};
    last_frame_ = frame;
    const DacEntries& dac = pc.dac().entries();
    const SequencePosition position = demo_.position();
    // The test for frame 1 is needed because the first scene may equal the initial scene_. This
    // runs on each frame, since the target's scene_frame counts from here: a scene begun at 300
    // makes frame 310 its 11th.
    if (frame == 1 || position.scene != scene_) {
        scene_ = position.scene;
        scene_start_ = frame;
    }
    if (frame == 1) previous_dac_ = dac;
    const bool target = frame == request_.frame;
    const bool against = frame == request_.against;
    if (target || against) {
        auto picture = std::make_unique<IndexedFrame>();
        scan_out(pc, *picture);
        // When one frame is both target and reference, this move empties `picture`, so the target
        // below is copied from against_ instead.
        if (against) against_ = std::move(picture);
        if (target)
            picture_ = against ? std::make_unique<IndexedFrame>(*against_) : std::move(picture);
    }
    if (target) {
        const FrameFacts facts{.frame = frame,
                               .position = position,
                               .scene_frame = frame - scene_start_ + 1,
                               .mode = video_mode_name(pc),
                               .polls = pc.keyboard().reads(),
                               .dac_changed = count_changed_entries(dac, previous_dac_)};
        facts_ = facts_text(facts);
        // The pixel is traced now, while the machine still stands at this frame. The frame's size
        // is only known here too, so a pixel outside it is noted as text and left for report to
        // throw.
        if (request_.pixel) {
            const auto [x, y] = *request_.pixel;
            if (x < picture_->width && y < picture_->height) {
                origin_ = origin_text(pixel_origin(pc, *picture_, x, y));
            } else {
                pixel_problem_ = "--inspect " + std::to_string(frame) + ":" + std::to_string(x) +
                                 "," + std::to_string(y) + ": the frame is " +
                                 std::to_string(picture_->width) + "x" +
                                 std::to_string(picture_->height);
            }
        }
    }
    // The two frames may come in either order; the comparison runs once, when the second has
    // arrived.
    if (picture_ && against_ && !differing_) {
        differing_ = count_differing_pixels(*against_, *picture_);
        difference_ = difference_text(*differing_, against_->palette, picture_->palette);
    }
    // Must stay last: the facts above compare the current DAC with that of the frame before.
    previous_dac_ = dac;
}

std::string FrameInspector::report() const {
    // Facts alone do not suffice when a reference was asked for. With frame 100 against 300 and a
    // run ending at 200, the facts exist but the comparison does not, and the message names 300.
    if (!facts_ || (request_.against && !differing_)) {
        throw HostError{"--inspect: the run ended at frame " + std::to_string(last_frame_) +
                            ", before frame " + std::to_string(last_needed()),
                        kExitEnvironment};
    }
    if (!pixel_problem_.empty()) throw HostError{pixel_problem_, kExitBadOptions};
    std::string line = *facts_;
    if (origin_) line += " " + *origin_;
    if (differing_) line += " against=" + std::to_string(*request_.against) + " " + difference_;
    return line;
}

int run_inspect(const RunSettings& settings, const InspectRequest& request,
                std::span<FrameOutput* const> outputs) {
    DemoProgram demo;
    FrameInspector inspector(request, demo);
    // The inspector reads the position from the same `demo` that runs here, which is how frames
    // get their scene and step.
    const int code = run_on_host(settings, inspector, outputs, recording_writes(demo));
    std::string line;
    try {
        line = inspector.report();
    } catch (const HostError& error) {
        // An incomplete report replaces the run's own exit code.
        return report_host_error(error);
    }
    // The line is the whole result, so failing to print or flush it fails the command even after a
    // good run.
    if (std::fprintf(stderr, "%s\n", line.c_str()) < 0 || std::fflush(stderr) != 0)
        return kExitEnvironment;
    return code;
}

}  // namespace retrace
