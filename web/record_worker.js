// retrace recorder worker: the page's run again on the virtual clock, encoded with WebCodecs into a video.
'use strict';
importScripts('mediabunny.js');

var M = Mediabunny;
var video = null;  // the output, its source and what it is, once the clip starts
var total = 0;

function fail(error) {
  postMessage({ type: 'failed', message: String(error && error.message || error) });
  close();
}

// VP9 in WebM where the browser encodes it, H.264 in MP4 where that is what it has.
async function openVideo(width, height) {
  var codec = await M.getFirstEncodableVideoCodec(['vp9', 'avc', 'vp8'], { width: width, height: height });
  if (!codec) throw new Error('this browser encodes none of VP9, H.264 and VP8');
  var mp4 = codec === 'avc';
  var output = new M.Output({ format: mp4 ? new M.Mp4OutputFormat() : new M.WebMOutputFormat(),
                              target: new M.BufferTarget() });
  var source = new M.VideoSampleSource({ codec: codec, bitrate: M.QUALITY_HIGH, keyFrameInterval: 2 });
  output.addVideoTrack(source);
  await output.start();
  return { output: output, source: source, codec: codec,
           extension: mp4 ? '.mp4' : '.webm', type: mp4 ? 'video/mp4' : 'video/webm' };
}

self.Module = {
  retraceRecord: {
    start: async function (frames, width, height) {
      total = frames;
      video = await openVideo(width, height);
      postMessage({ type: 'progress', done: 0, total: total, codec: video.codec });
    },
    // Each picture at the times the program gave it; the source's promise holds the run back
    // while the encoder is busy, so pictures never pile up.
    frame: async function (rgbx, width, height, startUs, durationUs, framesDone) {
      var sample = new M.VideoSample(rgbx, { format: 'RGBX', codedWidth: width, codedHeight: height,
                                             timestamp: startUs / 1e6, duration: durationUs / 1e6 });
      try {
        await video.source.add(sample);
      } finally {
        sample.close();
      }
      postMessage({ type: 'progress', done: framesDone, total: total });
    },
    end: function (frames, exitCode) {
      video.output.finalize().then(function () {
        var bytes = video.output.target.buffer;
        postMessage({ type: 'done', frames: frames, exit: exitCode, codec: video.codec,
                      extension: video.extension, mime: video.type, bytes: bytes }, [bytes]);
        close();
      }, fail);
    },
    fail: fail,
  },
  print: function () {},
  printErr: function (text) { console.error(text); },
};

// The page sends the program's arguments once: the clip's frames, then the page's options.
self.onmessage = function (event) {
  self.Module.arguments = event.data.arguments;
  importScripts('retrace-recorder.js');
};
