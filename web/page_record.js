// retrace page: the record control, the run again in a worker encoded as a video, its progress.
(function () {
  'use strict';

  var R = 21;  // the HID usage of R, study mode's key for the same
  var button = document.getElementById('record');
  var shown = document.getElementById('record-state');
  var page = Module.retracePage;
  var worker = null;
  var started = 0;

  // What the page shows of the recording, for the reader and for tests.
  var recording = { state: 'idle', reason: '', first: 0, last: 0, done: 0, total: 0, codec: '',
                    file: null, name: '', seconds: 0, error: '' };
  window.retrace.recording = recording;

  function whyNot() {
    if (typeof VideoEncoder === 'undefined') return 'this browser has no WebCodecs video encoder';
    if (typeof Worker === 'undefined') return 'this browser cannot run the recorder in a worker';
    if (Module.retraceSingleFile)
      return 'the single-file page carries no recorder: open the page from its folder to record';
    return '';
  }

  function megabytes(bytes) { return (bytes / 1e6).toFixed(1) + ' MB'; }

  function show(text) {
    shown.textContent = text;
    shown.hidden = text === '';
  }

  function stop() {
    if (worker) worker.terminate();
    worker = null;
    button.textContent = 'Record';
  }

  function failed(message) {
    stop();
    recording.state = 'failed';
    recording.error = message;
    show('The recording failed: ' + message + '.');
  }

  function answer(message) {
    if (message.type === 'progress') {
      recording.done = message.done;
      recording.total = message.total;
      if (message.codec) recording.codec = message.codec;
      show('Recording ' + recording.done + ' of ' + recording.total + ' frames (' +
           Math.floor(100 * recording.done / Math.max(1, recording.total)) + ' %)');
    } else if (message.type === 'done') {
      stop();
      recording.state = 'done';
      recording.done = message.frames;
      recording.seconds = (performance.now() - started) / 1000;
      recording.file = new Blob([message.bytes], { type: message.mime });
      recording.name = page.offer(recording.file, message.extension);
      show('Recorded ' + message.frames + ' frames as ' + recording.name + ' (' +
           megabytes(recording.file.size) + ', ' + message.codec + ', in ' +
           recording.seconds.toFixed(1) + ' s)');
    } else if (message.type === 'failed') {
      failed(message.message);
    }
  }

  // Frames `first` to `last` (0: the run's own start or end) of the run that the time of day
  // and the FRAME:CODE lines of `keys` make: this page's run again, its typed keys included.
  // False where the page cannot record.
  function record(first, last, time, keys) {
    if (worker) return true;
    if (recording.reason) {
      show('Recording is not possible here: ' + recording.reason + '.');
      return false;
    }
    var options = ['--time=' + time].concat(keys.split('\n').filter(Boolean).map(function (line) {
      return '--key=' + line;
    }));
    recording.state = 'recording';
    recording.first = first;
    recording.last = last;
    recording.done = 0;
    recording.total = 0;
    recording.file = null;
    recording.error = '';
    started = performance.now();
    worker = new Worker('retrace-record-worker.js');
    worker.onmessage = function (event) { answer(event.data); };
    worker.onerror = function (event) {
      event.preventDefault();
      failed(event.message || 'the recorder did not start');
    };
    worker.postMessage({ arguments: [String(first), String(last)].concat(options) });
    button.textContent = 'Stop recording';
    show('Recording…');
    return true;
  }
  Module.retraceRecorder = { record: record };

  // While studying the button is R, which records the marked frames once A is marked.
  button.addEventListener('click', function () {
    if (worker) {
      stop();
      recording.state = 'stopped';
      show('Recording stopped.');
    } else if (window.retrace.studying) {
      page.type(R, false, false, false);
      page.type(R, true, false, false);
    } else {
      page.recordingWanted = true;
    }
    page.canvas.focus();
  });

  recording.reason = whyNot();
  if (recording.reason) {
    button.disabled = true;
    button.title = 'Recording is not possible here: ' + recording.reason + '.';
  }
})();
