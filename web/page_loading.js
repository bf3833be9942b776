// retrace page: the poster and the loading state until the first frame, and errors over it.
(function () {
  'use strict';

  var cover = document.getElementById('cover');
  var state = document.getElementById('state');
  var message = document.getElementById('message');
  var controls = document.querySelectorAll('#bar button');

  var loading = {
    failed: false,
    progress: function (loaded, total) {
      state.textContent = total > 0
        ? 'Loading the demo… ' + Math.min(100, Math.floor(100 * loaded / total)) + ' %'
        : 'Loading the demo… ' + Math.floor(loaded / 1024) + ' KB';
    },
    starting: function () {
      if (!loading.failed) state.textContent = 'Ready: starting the demo…';
    },
    // The first frame is on the canvas.
    // Called for every frame shown: the cover is touched once, so the page's layout stays clean.
    shown: function () {
      if (!loading.failed && !cover.hidden) cover.hidden = true;
    },
    fail: function (text) {
      loading.failed = true;
      message.textContent = text;
      message.hidden = false;
      state.textContent = 'Not started.';
      cover.hidden = false;
      for (var i = 0; i < controls.length; ++i) controls[i].disabled = true;
    },
  };
  Module.retraceLoading = loading;

  // The browser refuses to fetch index.wasm for a page opened from disk.
  function loadFailed(reason) {
    loading.fail(location.protocol === 'file:'
      ? 'This page must be served over http(s); open retrace-single.html to play from disk.'
      : 'The demo could not be loaded: ' + reason + '.');
  }

  // Reads `response` whole, counting what came; resolves to its bytes.
  function readCounting(response) {
    if (!response.body) return response.arrayBuffer();
    // A compressed answer's length counts other bytes than the ones read.
    var total = response.headers.get('Content-Encoding')
      ? 0 : Number(response.headers.get('Content-Length')) || 0;
    var reader = response.body.getReader();
    var parts = [];
    var loaded = 0;
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return new Blob(parts).arrayBuffer();
        parts.push(part.value);
        loaded += part.value.length;
        loading.progress(loaded, total);
        return next();
      });
    }
    loading.progress(0, total);
    return next();
  }

  // Where the program comes as a file of its own (not in the single-file page), it is fetched
  // here so that the state can show how much of it has come.
  var script = document.currentScript && document.currentScript.src;
  if (script) {
    Module.instantiateWasm = function (imports, receive) {
      fetch(script.replace(/\.js([?#].*)?$/, '.wasm'), { credentials: 'same-origin' })
        .then(function (response) {
          if (!response.ok) throw new Error('the server answered ' + response.status);
          return readCounting(response);
        })
        .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function (result) { receive(result.instance, result.module); },
              function (error) { loadFailed(error.message); });
      return {};
    };
  }
  Module.onRuntimeInitialized = loading.starting;
  Module.onAbort = function (what) { loadFailed(String(what)); };
})();
