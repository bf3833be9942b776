// retrace page: the help panel of every key, the line naming the keys that matter now, and
// "play again" when the demo has ended.
(function () {
  'use strict';

  var panel = document.getElementById('help');
  var studyList = document.getElementById('study-keys');
  var line = document.getElementById('hint');
  var again = document.getElementById('again');
  var canvas = document.getElementById('screen');

  var TAPS = {
    playing: 'Esc ends the demo · Study steps through its frames · Keys lists every key',
    studying: 'Tap to pause or play · swipe right or left for one frame (two fingers: ten) · ' +
              'Study plays on',
    ended: 'The demo has ended · Play again starts it anew · Study steps through the run',
  };
  var LINES = {
    playing: 'Escape ends the demo · F9 studies it · F12 saves the picture · F1 or ? lists every key',
    studying: 'Space pauses or plays · , and . step a frame (Shift: ten) · G, a frame, Enter goes there · ' +
              'Tab hides the overlay · F9 plays on · F1 lists every key',
    ended: 'The demo has ended · Play again starts it anew · F9 studies the run · F1 lists every key',
  };

  function row(list, key, does) {
    var term = document.createElement('dt');
    term.textContent = key;
    var text = document.createElement('dd');
    text.textContent = does;
    list.appendChild(term);
    list.appendChild(text);
  }

  var help = {
    // One of study mode's keys, from the program's own table.
    studyKey: function (key, does) { row(studyList, key, does); },
    shown: function () { return !panel.hidden; },
    toggle: function () {
      panel.hidden = !panel.hidden;
      canvas.focus();
    },
    // Which keys matter now: 'playing', 'studying' or 'ended'.
    situation: function (now) {
      if (line.dataset.situation === now) return;
      line.dataset.situation = now;
      line.textContent = (Module.retraceTouch.touchScreen ? TAPS : LINES)[now];
      again.hidden = now !== 'ended';
    },
  };
  Module.retraceHelp = help;

  document.getElementById('help-button').addEventListener('click', help.toggle);
  document.getElementById('help-close').addEventListener('click', help.toggle);
  // The page's address holds its parameters, so loading it again plays the same run anew.
  again.addEventListener('click', function () { location.reload(); });
})();
