// retrace page: the address as a link to the frame being studied, and the "copy link" button.
(function () {
  'use strict';

  var given = new URLSearchParams(location.search);
  var copyButton = document.getElementById('copy-link');

  function twoDigits(value) { return String(value).padStart(2, '0'); }

  // The run's time of day is fixed before it starts, so that a link can give it again.
  var time = given.get('time');
  if (time === null) {
    var now = new Date();
    time = [now.getHours(), now.getMinutes(), now.getSeconds()].map(twoDigits).join(':') + '.' +
           twoDigits(Math.floor(now.getMilliseconds() / 10));
  }

  // The keys of the run as the program tells them: the URL's, then those typed that reached it.
  var runKeys = given.getAll('key');

  // Study mode paused on `frame` of this run: its keys, and nothing that would move it.
  function linkTo(frame) {
    var query = ['study', 'stop-at=' + frame, 'time=' + encodeURIComponent(time)];
    runKeys.forEach(function (key) { query.push('key=' + encodeURIComponent(key)); });
    return location.pathname + '?' + query.join('&');
  }

  var followed = 0;
  var link = {
    // URL parameters become the options they mirror: ?time=12:00:00.00&key=300:01 ...
    programArguments: function () {
      var list = [];
      given.forEach(function (value, name) { list.push('--' + name + '=' + value); });
      if (!given.has('time')) list.push('--time=' + time);
      return list;
    },
    // FRAME:CODE lines, in the order the program receives them.
    keys: function (lines) {
      runKeys = lines.split('\n').filter(function (line) { return line !== ''; });
    },
    // While studying the address follows the frame on screen; browsers limit how often it may
    // change, so during study's play it follows at most once a second.
    follow: function (frame, paused) {
      if (frame < 1) return;
      var now = Date.now();
      if (!paused && now - followed < 1000) return;
      followed = now;
      history.replaceState(null, '', linkTo(frame));
    },
  };
  Module.retraceLink = link;

  // Where the clipboard interface is refused (a page opened from disk), the old command does.
  function copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText)
      return navigator.clipboard.writeText(text).catch(function () { copyByCommand(text); });
    copyByCommand(text);
    return Promise.resolve();
  }
  function copyByCommand(text) {
    var field = document.createElement('textarea');
    field.value = text;
    document.body.appendChild(field);
    field.select();
    document.execCommand('copy');
    field.remove();
  }
  copyButton.addEventListener('click', function () {
    copy(location.href).then(function () {
      copyButton.textContent = 'Link copied';
      setTimeout(function () { copyButton.textContent = 'Copy link'; }, 2000);
    });
    document.getElementById('screen').focus();
  });
})();
