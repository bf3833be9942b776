// retrace page: touch instead of keys. Escape and Study controls; in study mode a tap pauses
// or plays and a swipe steps one frame (two fingers: ten); on the scrub bar a finger drags.
(function () {
  'use strict';

  var ESCAPE = 41;
  var SPACE = 44;
  var COMMA = 54;
  var PERIOD = 55;
  var F9 = 66;
  var canvas = document.getElementById('screen');
  var touchScreen = (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
                    navigator.maxTouchPoints > 0;
  if (touchScreen) document.body.classList.add('touch');

  // A press and release, which the program sees in turn, a retrace apart.
  function tap(usage, shift) {
    var page = Module.retracePage;
    page.type(usage, false, shift, false);
    page.type(usage, true, shift, false);
  }
  document.getElementById('escape').addEventListener('click', function () { tap(ESCAPE, false); });
  document.getElementById('study').addEventListener('click', function () { tap(F9, false); });

  // Whether a finger at clientY is on the scrub bar, which the program drags by the pointer.
  function onScrubBar(clientY) {
    var rows = window.retrace.scrubBar;
    if (!rows || rows.length === 0) return false;
    var box = canvas.getBoundingClientRect();
    var y = (clientY - box.top) * canvas.height / box.height;
    return y >= rows.top && y < rows.bottom;
  }

  var start = null;
  var scrubbing = false;  // a finger on the scrub bar: its moves are the program's alone
  canvas.addEventListener('touchstart', function (event) {
    if (!window.retrace.studying) return;
    var touch = event.touches[0];
    if (onScrubBar(touch.clientY)) {
      start = null;
      scrubbing = true;
      event.preventDefault();
      return;
    }
    start = { x: touch.clientX, y: touch.clientY, fingers: event.touches.length };
    event.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchmove', function (event) {
    if (scrubbing) event.preventDefault();
    if (start) {
      start.fingers = Math.max(start.fingers, event.touches.length);
      start.endX = event.touches[0].clientX;
      start.endY = event.touches[0].clientY;
      event.preventDefault();
    }
  }, { passive: false });
  canvas.addEventListener('touchend', function (event) {
    if (event.touches.length === 0) scrubbing = false;
    if (!start || event.touches.length > 0) return;
    var dx = (start.endX === undefined ? start.x : start.endX) - start.x;
    var dy = (start.endY === undefined ? start.y : start.endY) - start.y;
    var fingers = start.fingers;
    start = null;
    event.preventDefault();
    // A swipe across of 30 CSS px or more steps; anything shorter is a tap.
    if (Math.abs(dx) >= 30 && Math.abs(dx) > Math.abs(dy)) tap(dx > 0 ? PERIOD : COMMA, fingers >= 2);
    else if (Math.abs(dx) < 30 && Math.abs(dy) < 30) tap(SPACE, false);
  }, { passive: false });

  Module.retraceTouch = { touchScreen: touchScreen };
})();
