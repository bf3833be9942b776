// retrace recorder: the functions its WebAssembly imports; the encoding lives in record_worker.js.
mergeInto(LibraryManager.library, {
  retrace_record_start: function (frames, width, height) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.retraceRecord.start(frames, width, height).then(function () { wakeUp(); },
                                                             Module.retraceRecord.fail);
    });
  },
  retrace_record_frame: function (rgbx, width, height, startUs, durationUs, framesDone) {
    // The picture is copied out at once: the memory behind it is the next picture's.
    var picture = HEAPU8.slice(rgbx, rgbx + width * height * 4);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.retraceRecord.frame(picture, width, height, startUs, durationUs, framesDone)
          .then(function () { wakeUp(); }, Module.retraceRecord.fail);
    });
  },
  retrace_record_end: function (frames, exitCode) {
    Module.retraceRecord.end(frames, exitCode);
  },
  retrace_record_failed: function (message) {
    Module.retraceRecord.fail(UTF8ToString(message));
  },
});
