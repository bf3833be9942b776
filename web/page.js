// retrace page: URL parameters, the canvas on whole device pixels, keys, fullscreen and the picture.
(function () {
  'use strict';

  // KeyboardEvent.code to USB HID usage; the program's scan codes are looked up from those.
  var HID_USAGES = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51, Quote: 52,
    Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
    ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
    PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100, ContextMenu: 101,
    ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227,
    ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231,
  };
  var i;
  for (i = 0; i < 26; ++i) HID_USAGES['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; ++i) HID_USAGES['Digit' + i] = 29 + i;
  HID_USAGES.Digit0 = 39;
  for (i = 1; i <= 12; ++i) HID_USAGES['F' + i] = 57 + i;
  for (i = 1; i <= 9; ++i) HID_USAGES['Numpad' + i] = 88 + i;
  var RELEASED = 1 << 16;
  var SHIFT = 1 << 17;
  var REPEAT = 1 << 18;

  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var output = document.getElementById('output');
  // The GPU scales the indexed picture where it can; elsewhere the program's RGBA is put in 2D.
  var gpu = Module.retraceCanvasGl(canvas);
  var context = gpu ? null : canvas.getContext('2d', { alpha: false });
  var typed = [];
  var heldByPage = {};
  var pictures = 0;
  var pageTitle = document.title;

  // What the page shows of the run, for the reader and for tests.
  var state = {
    shown: -1, frame: 0, drawn: 0, dropped: 0, ended: false, stats: '', error: '',
    keys: [], studying: false, paused: false, overlay: false, scrubBar: null, thumbnail: null,
    drawnBy: gpu ? 'webgl2' : '2d',
    nativeFrame: function () {
      var native = page.native;
      if (!native) return null;
      return { width: native.width, height: native.height, frame: native.frame,
               rgba: HEAPU8.slice(native.pixels, native.pixels + native.width * native.height * 4) };
    },
    // The canvas's pixels as shown, RGBA.
    canvasPixels: function () {
      return gpu ? gpu.read() : context.getImageData(0, 0, canvas.width, canvas.height).data;
    },
  };
  window.retrace = state;

  var page = {
    canvas: canvas,
    wasHidden: false,
    pictureWanted: false,
    recordingWanted: false,
    native: null,
    showNative: function (pixels, width, height, frame) {
      page.native = { pixels: pixels, width: width, height: height, frame: frame };
      state.shown = frame;
      Module.retraceLoading.shown();
    },
    gpu: gpu !== null,
    // Only the rectangle the program rewrote is copied to the canvas.
    draw: function (pixels, width, height, x, y, changedWidth, changedHeight) {
      if (gpu) gpu.pixels(pixels, width, height, x, y, changedWidth, changedHeight);
      else context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, changedWidth, changedHeight);
    },
    taps: function (columns, rows) { gpu.taps(columns, rows); },
    drawIndexed: function (indices, width, height, colours, x, y, areaWidth, areaHeight) {
      gpu.indexed(indices, width, height, colours, x, y, areaWidth, areaHeight);
    },
    // Where the pointer is; where it went down and its last point while down, until read.
    pointer: { x: -1, y: -1, moved: false, held: false, pressed: null, dragged: null },
    // Where the scrub bar stands on the canvas, for taps to leave alone and scripts to aim at.
    scrubBar: function (bar) {
      bar.canvasWidth = canvas.width;
      bar.canvasHeight = canvas.height;
      state.scrubBar = bar;
    },
    // The scrub bar's thumbnail on the canvas: its frame and place; null while none is drawn.
    scrubThumbnail: function (thumbnail) { state.thumbnail = thumbnail; },
    // A key for the program or study mode, by its HID usage, as if typed on the canvas.
    type: function (usage, released, shift, repeat) {
      typed.push(usage | (released ? RELEASED : 0) | (shift ? SHIFT : 0) | (repeat ? REPEAT : 0));
      if (page.keyWaiter) page.keyWaiter();
    },
    keyWaiter: null,  // wakes a program that waits for a key
    nextKey: function () {
      return typed.length === 0 ? -1 : typed.shift();
    },
    // The keys the program was given, by frame.
    keyDelivered: function (frame, key) {
      state.keys.push({ frame: frame, usage: key & 0xFFFF, released: (key & RELEASED) !== 0 });
    },
    study: function (studying, paused, overlay) {
      state.studying = studying;
      state.paused = paused;
      state.overlay = overlay;
      // One list on screen at a time: the overlay's help takes over from the page's.
      if (studying && Module.retraceHelp.shown()) Module.retraceHelp.toggle();
      if (studying) Module.retraceLink.follow(state.shown, paused);
      showSituation();
    },
    status: function (frame, drawn, dropped, ended) {
      state.frame = frame;
      state.drawn = drawn;
      state.dropped = dropped;
      state.ended = ended;
      showSituation();
    },
    // The program's bare name gives way to the page's own title, which says what it is.
    setTitle: function (text) {
      document.title = text === 'retrace' ? pageTitle : text;
    },
    error: function (text) {
      state.error = text;
      Module.retraceLoading.fail('The demo did not start: ' + text + '.');
    },
    saveText: function (extension, text) {
      offer(new Blob([text], { type: 'text/plain' }), extension);
    },
    deflated: null,  // the browser's last zlib stream, waiting for the program to take it
    // Study mode's E: the clip, named after its frames as the window names it.
    saveClip: function (apng, first, last) {
      var frame = function (n) { return 'f' + String(n).padStart(5, '0'); };
      download(new Blob([apng], { type: 'image/apng' }),
               'retrace-' + frame(first) + '-' + frame(last) + '.apng');
    },
    savePicture: function (rgb, width, height) {
      var picture = document.createElement('canvas');
      picture.width = width;
      picture.height = height;
      var image = new ImageData(width, height);
      for (var p = 0, q = 0; p < rgb.length; p += 3, q += 4) {
        image.data[q] = rgb[p];
        image.data[q + 1] = rgb[p + 1];
        image.data[q + 2] = rgb[p + 2];
        image.data[q + 3] = 255;
      }
      picture.getContext('2d').putImageData(image, 0, 0);
      picture.toBlob(function (blob) { offer(blob, '.png'); }, 'image/png');
    },
  };

  function showSituation() {
    Module.retraceHelp.situation(state.studying ? 'studying' : state.ended ? 'ended' : 'playing');
  }

  // Pictures, palettes and videos are numbered in one series, as the window's folder numbers
  // them; returns the name offered.
  function offer(blob, extension) {
    return download(blob, 'retrace-' + String(++pictures).padStart(4, '0') + extension);
  }
  // Offers `blob` as a download named `name`; returns the name.
  function download(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    return link.download;
  }
  page.offer = offer;
  Module.retracePage = page;

  // The fewest device pixels that make a whole number of CSS pixels: 1 at ratio 1, 2 at 2, 3 at
  // 1.5 or 3, 21 at 2.625; 0 where no small number does.
  function wholeStep(ratio) {
    for (var pixels = 1; pixels <= 100; ++pixels) {
      if (Math.abs(pixels / ratio - Math.round(pixels / ratio)) < 1e-6) return pixels;
    }
    return 0;
  }

  // Past four device pixels to a source pixel along each axis of the largest picture the demo
  // shows (text's 720×400) a larger canvas shows no more detail, only costs more. The cap is the
  // run's, not the mode's, so a change of mode never resizes the canvas.
  var CAP_WIDTH = 4 * 720;
  var CAP_HEIGHT = 4 * 400;

  // The largest centred 4:3 area of `width` × `height`, where the program draws the picture.
  function contentArea(width, height) {
    return width * 3 >= height * 4 ? { width: Math.floor(height * 4 / 3), height: height }
                                   : { width: width, height: Math.floor(width * 3 / 4) };
  }

  // The canvas's pixels for a box of `width` × `height` device pixels: the same, or shrunk
  // evenly just enough that the picture's area is within the cap, the browser scaling the rest.
  function cappedSize(width, height) {
    var area = contentArea(width, height);
    var scale = Math.min(1, CAP_WIDTH / area.width, CAP_HEIGHT / area.height);
    if (scale === 1) return { width: width, height: height };
    return { width: Math.max(1, Math.floor(width * scale)),
             height: Math.max(1, Math.floor(height * scale)) };
  }

  // The canvas's size and place are chosen in device pixels, in steps that are whole CSS pixels,
  // so any browser lays it out exactly and shows it pixel for pixel, its sharpness resting on no
  // layout rounding. It covers the stage but for less than a step; the picture is drawn in it by
  // the window's rule, at the canvas's own size where that is capped.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var box = stage.getBoundingClientRect();
    var step = wholeStep(ratio);
    var css = step === 0 ? 1 / ratio : Math.round(step / ratio);  // CSS px of one step
    step = step || 1;
    // The small slack absorbs float error in a box that is a whole number of steps.
    var across = Math.max(1, Math.floor(box.width * ratio / step + 1e-6));
    var down = Math.max(1, Math.floor(box.height * ratio / step + 1e-6));
    canvas.style.left = Math.floor((box.width / css - across) / 2) * css + 'px';
    canvas.style.top = Math.floor((box.height / css - down) / 2) * css + 'px';
    canvas.style.width = across * css + 'px';
    canvas.style.height = down * css + 'px';
    var size = cappedSize(across * step, down * step);
    if (canvas.width !== size.width || canvas.height !== size.height) {
      canvas.width = size.width;
      canvas.height = size.height;
    }
  }
  if (typeof ResizeObserver !== 'undefined') new ResizeObserver(fitCanvas).observe(stage);
  // Zooming changes devicePixelRatio, which a resize of the stage's CSS box need not show.
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  document.addEventListener('visibilitychange', function () {
    if (document.hidden) page.wasHidden = true;
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    canvas.focus();
  }
  // The hint sits inside the stage, so it shows in fullscreen too, for a few seconds.
  var notice = document.getElementById('notice');
  var noticeTimer = 0;
  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, 4000);
  }
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement) {
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      notice.hidden = true;
      return;
    }
    // Browsers take Escape to leave fullscreen; where allowed, the page keeps it for the demo.
    var taken = 'Escape leaves fullscreen; press it again to leave the demo.';
    if (navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(['Escape']).then(function () {
        showNotice('Escape goes to the demo; hold Escape to leave fullscreen.');
      }, function () { showNotice(taken); });
    } else {
      showNotice(taken);
    }
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('picture').addEventListener('click', function () {
    page.pictureWanted = true;
    canvas.focus();
  });

  // Keys count only while the canvas has focus; the browser keeps its shortcuts (F5, F11 ...).
  function onKey(event) {
    var usage = HID_USAGES[event.code];
    if (usage === undefined) return;
    var released = event.type === 'keyup';
    if (heldByPage[usage]) {
      if (released) delete heldByPage[usage];
      event.preventDefault();
      return;
    }
    // F1 and ? open and close the page's list of keys; while studying they are study mode's,
    // whose overlay pages the same list. Escape closes the page's list before the demo sees it.
    var help = Module.retraceHelp;
    var helpKey = event.code === 'F1' || event.key === '?';
    if (!released && ((helpKey && !state.studying) || (event.code === 'Escape' && help.shown()))) {
      heldByPage[usage] = true;
      help.toggle();
      event.preventDefault();
      return;
    }
    if (!released && event.code === 'F12') {
      heldByPage[usage] = true;
      page.pictureWanted = true;
      event.preventDefault();
      return;
    }
    if (!released && event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      heldByPage[usage] = true;
      toggleFullscreen();
      event.preventDefault();
      return;
    }
    // While studying every key is study mode's, so none of them scrolls or moves the focus.
    if (event.code === 'Escape' || event.code === 'F9' || state.studying) event.preventDefault();
    page.type(usage, released, event.shiftKey, event.repeat);
  }
  canvas.addEventListener('keydown', onKey);
  canvas.addEventListener('keyup', onKey);

  // The pointer in the canvas's device pixels, a mouse, a pen or a finger alike: the program
  // asks the overlay what lies under it. A press keeps the pointer until it is let go, so a
  // drag along the scrub bar may leave the canvas.
  function onPointer(event) {
    var box = canvas.getBoundingClientRect();
    page.pointer.x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    page.pointer.y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    page.pointer.moved = true;
    if (page.pointer.held) page.pointer.dragged = { x: page.pointer.x, y: page.pointer.y };
    if (page.keyWaiter) page.keyWaiter();
  }
  canvas.addEventListener('pointermove', onPointer);
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || event.button !== 0) return;
    page.pointer.held = true;
    onPointer(event);
    if (!page.pointer.pressed) page.pointer.pressed = { x: page.pointer.x, y: page.pointer.y };
    if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
  });
  function onLetGo(event) {
    if (!event.isPrimary || !page.pointer.held) return;
    onPointer(event);
    page.pointer.held = false;
  }
  canvas.addEventListener('pointerup', onLetGo);
  canvas.addEventListener('pointercancel', onLetGo);
  canvas.addEventListener('pointerleave', function () {
    if (page.pointer.held) return;
    page.pointer.x = -1;
    page.pointer.y = -1;
    page.pointer.moved = true;
  });
  canvas.focus();

  Module.arguments = Module.retraceLink.programArguments();
  // The program's DOS output goes below the canvas; the run's statistics line is kept.
  Module.print = function (text) {
    output.textContent += (output.textContent ? '\n' : '') + text;
  };
  Module.printErr = function (text) {
    if (/^frames=\d+ polls=\d+ exit=\d+$/.test(text)) state.stats = text;
    else console.error(text);
  };
})();
