// retrace page: the functions the WebAssembly program imports; the page state lives in page.js.
mergeInto(LibraryManager.library, {
  retrace_wait_for_animation_frame: function (orKey) {
    return Asyncify.handleSleep(function (wakeUp) {
      var woken = false;
      function wake(now) {
        if (woken) return;
        woken = true;
        Module.retracePage.keyWaiter = null;
        wakeUp(now);
      }
      requestAnimationFrame(wake);
      if (orKey) Module.retracePage.keyWaiter = function () { wake(performance.now()); };
    });
  },
  retrace_page_was_hidden: function () {
    var hidden = Module.retracePage.wasHidden;
    Module.retracePage.wasHidden = document.hidden;
    return hidden ? 1 : 0;
  },
  retrace_canvas_width: function () { return Module.retracePage.canvas.width; },
  retrace_canvas_height: function () { return Module.retracePage.canvas.height; },
  retrace_draw: function (pixels, width, height, x, y, changedWidth, changedHeight) {
    Module.retracePage.draw(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height,
                            x, y, changedWidth, changedHeight);
  },
  retrace_gpu_scales: function () { return Module.retracePage.gpu ? 1 : 0; },
  retrace_draw_taps: function (columns, columnCount, rows, rowCount) {
    Module.retracePage.taps(new Uint16Array(HEAPU8.buffer, columns, columnCount * 2),
                            new Uint16Array(HEAPU8.buffer, rows, rowCount * 2));
  },
  retrace_draw_indexed: function (indices, width, height, colours, x, y, areaWidth, areaHeight) {
    Module.retracePage.drawIndexed(HEAPU8.subarray(indices, indices + width * height), width, height,
                                   HEAPU8.subarray(colours, colours + 1024), x, y, areaWidth, areaHeight);
  },
  retrace_show_native: function (pixels, width, height, frame) {
    Module.retracePage.showNative(pixels, width, height, frame);
  },
  retrace_next_key: function () { return Module.retracePage.nextKey(); },
  retrace_key_delivered: function (frame, key) { Module.retracePage.keyDelivered(frame, key); },
  retrace_link_keys: function (lines) { Module.retraceLink.keys(UTF8ToString(lines)); },
  retrace_pointer_x: function () { return Module.retracePage.pointer.x; },
  retrace_pointer_y: function () { return Module.retracePage.pointer.y; },
  retrace_pointer_moved: function () {
    var moved = Module.retracePage.pointer.moved;
    Module.retracePage.pointer.moved = false;
    return moved ? 1 : 0;
  },
  retrace_pointer_held: function () { return Module.retracePage.pointer.held ? 1 : 0; },
  // The pointer's point `name` into *x, *y, once: 0 when there was none since the last call.
  $retraceTakePointerPoint: function (name, x, y) {
    var point = Module.retracePage.pointer[name];
    Module.retracePage.pointer[name] = null;
    if (!point) return 0;
    HEAP32[x >> 2] = point.x;
    HEAP32[y >> 2] = point.y;
    return 1;
  },
  retrace_pointer_pressed__deps: ['$retraceTakePointerPoint'],
  retrace_pointer_pressed: function (x, y) { return retraceTakePointerPoint('pressed', x, y); },
  retrace_pointer_dragged__deps: ['$retraceTakePointerPoint'],
  retrace_pointer_dragged: function (x, y) { return retraceTakePointerPoint('dragged', x, y); },
  retrace_scrub_bar: function (left, y, length, total, top, bottom) {
    Module.retracePage.scrubBar({ left: left, y: y, length: length, total: total >>> 0,
                                  top: top, bottom: bottom });
  },
  retrace_scrub_thumbnail: function (frame, left, top, width, height) {
    Module.retracePage.scrubThumbnail(frame >>> 0 ? { frame: frame >>> 0, left: left, top: top,
                                                      width: width, height: height } : null);
  },
  retrace_save_text: function (extension, text) {
    Module.retracePage.saveText(UTF8ToString(extension), UTF8ToString(text));
  },
  retrace_deflate: function (bytes, size) {
    var input = HEAPU8.slice(bytes, bytes + size);
    return Asyncify.handleSleep(function (wakeUp) {
      var stream = new Blob([input]).stream().pipeThrough(new CompressionStream('deflate'));
      new Response(stream).arrayBuffer().then(function (buffer) {
        Module.retracePage.deflated = new Uint8Array(buffer);
        wakeUp(buffer.byteLength);
      }, function () { wakeUp(-1); });
    });
  },
  retrace_take_deflated: function (out) {
    HEAPU8.set(Module.retracePage.deflated, out);
    Module.retracePage.deflated = null;
  },
  retrace_save_clip: function (apng, size, first, last) {
    Module.retracePage.saveClip(HEAPU8.slice(apng, apng + size), first, last);
  },
  retrace_study: function (studying, paused, overlay) {
    Module.retracePage.study(studying !== 0, paused !== 0, overlay !== 0);
  },
  retrace_wants_picture: function () {
    var wanted = Module.retracePage.pictureWanted;
    Module.retracePage.pictureWanted = false;
    return wanted ? 1 : 0;
  },
  retrace_wants_recording: function () {
    var wanted = Module.retracePage.recordingWanted;
    Module.retracePage.recordingWanted = false;
    return wanted ? 1 : 0;
  },
  retrace_save_picture: function (rgb, width, height) {
    Module.retracePage.savePicture(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height);
  },
  retrace_record_clip: function (first, last, time, keys) {
    return Module.retraceRecorder.record(first, last, UTF8ToString(time), UTF8ToString(keys)) ? 1 : 0;
  },
  retrace_status: function (frame, drawn, dropped, ended) {
    Module.retracePage.status(frame, drawn, dropped, ended !== 0);
  },
  retrace_set_title: function (title) { Module.retracePage.setTitle(UTF8ToString(title)); },
  retrace_study_key: function (key, does) {
    Module.retraceHelp.studyKey(UTF8ToString(key), UTF8ToString(does));
  },
  retrace_error: function (message) {
    Module.retracePage.error(UTF8ToString(message));
  },
});
