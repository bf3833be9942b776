// retrace page: the canvas drawn by WebGL 2, the GPU scaling the indexed picture by the window's rule.
(function () {
  'use strict';

  var VERTICES = '#version 300 es\n' +
    'void main() {\n' +
    '  // One triangle over the whole canvas.\n' +
    '  gl_Position = vec4(float(gl_VertexID / 2) * 4.0 - 1.0, float(gl_VertexID % 2) * 4.0 - 1.0, 0.0, 1.0);\n' +
    '}\n';

  var HEADER = '#version 300 es\n' +
    'precision highp float;\nprecision highp int;\nprecision highp usampler2D;\n' +
    'uniform int canvasHeight;\nout vec4 colour;\n' +
    // Canvas pixel (x, y), counted from the top as the program counts them.
    'ivec2 canvasPixel() { return ivec2(int(gl_FragCoord.x), canvasHeight - 1 - int(gl_FragCoord.y)); }\n';

  // The sharp scaler's arithmetic per output pixel, in integers: the taps come from the program,
  // so a column blends two source pixels by weight / 256 and a row blends two such, each byte
  // rounded down as the CPU scaler does. Outside the 4:3 area the canvas is black.
  var SHARP = HEADER +
    'uniform usampler2D picture;\nuniform usampler2D palette;\n' +
    'uniform usampler2D columns;\nuniform usampler2D rows;\nuniform ivec4 area;\n' +
    'uvec2 tap(usampler2D taps, int t) { return texelFetch(taps, ivec2(t & 255, t >> 8), 0).rg; }\n' +
    'uvec3 lit(int x, int y) {\n' +
    '  return texelFetch(palette, ivec2(int(texelFetch(picture, ivec2(x, y), 0).r), 0), 0).rgb;\n' +
    '}\n' +
    'uvec3 across(uvec2 column, int y, int lastX) {\n' +
    '  uvec3 left = lit(int(column.x), y);\n' +
    '  uvec3 right = lit(min(int(column.x) + 1, lastX), y);\n' +
    '  return (left * (256u - column.y) + right * column.y) >> 8;\n' +
    '}\n' +
    'void main() {\n' +
    '  ivec2 p = canvasPixel() - area.xy;\n' +
    '  if (p.x < 0 || p.y < 0 || p.x >= area.z || p.y >= area.w) { colour = vec4(0.0, 0.0, 0.0, 1.0); return; }\n' +
    '  uvec2 column = tap(columns, p.x);\n' +
    '  uvec2 row = tap(rows, p.y);\n' +
    '  ivec2 last = textureSize(picture, 0) - 1;\n' +
    '  uvec3 upper = across(column, int(row.x), last.x);\n' +
    '  uvec3 lower = across(column, min(int(row.x) + 1, last.y), last.x);\n' +
    '  colour = vec4(vec3((upper * (256u - row.y) + lower * row.y) >> 8) / 255.0, 1.0);\n' +
    '}\n';

  // The program's own RGBA canvas (the study overlay over the picture), pixel for pixel.
  var COPY = HEADER +
    'uniform usampler2D pixels;\n' +
    'void main() { colour = vec4(texelFetch(pixels, canvasPixel(), 0)) / 255.0; }\n';

  var TAPS_ACROSS = 256;

  function compile(gl, type, source) {
    var shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    return shader;
  }

  // `samplers` names each sampler's texture unit.
  function link(gl, fragments, samplers) {
    var program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTICES));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragments));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      console.error('retrace: the canvas shader did not link: ' + gl.getProgramInfoLog(program));
      return null;
    }
    gl.useProgram(program);
    Object.keys(samplers).forEach(function (name) {
      gl.uniform1i(gl.getUniformLocation(program, name), samplers[name]);
    });
    return program;
  }

  // An integer texture, sampled only by texelFetch.
  function texture(gl, unit) {
    var made = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, made);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    return { texture: made, unit: unit, width: 0, height: 0 };
  }

  // Makes `target` width × height of `format` and fills it, or only fills it at the same size.
  function upload(gl, target, width, height, format, data) {
    gl.activeTexture(gl.TEXTURE0 + target.unit);
    if (target.width !== width || target.height !== height) {
      gl.texImage2D(gl.TEXTURE_2D, 0, format.internal, width, height, 0, format.layout, format.type, data);
      target.width = width;
      target.height = height;
    } else {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, format.layout, format.type, data);
    }
  }

  // The drawer for `canvas`, or null where WebGL 2 is missing: the page then draws in 2D.
  Module.retraceCanvasGl = function (canvas) {
    var gl = canvas.getContext('webgl2', {
      alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: false,
      powerPreference: 'low-power',
    });
    if (!gl) return null;
    var INDICES = { internal: gl.R8UI, layout: gl.RED_INTEGER, type: gl.UNSIGNED_BYTE };
    var COLOURS = { internal: gl.RGBA8UI, layout: gl.RGBA_INTEGER, type: gl.UNSIGNED_BYTE };
    var TAPS = { internal: gl.RG16UI, layout: gl.RG_INTEGER, type: gl.UNSIGNED_SHORT };
    var picture = texture(gl, 0);
    var palette = texture(gl, 1);
    var columns = texture(gl, 2);
    var rows = texture(gl, 3);
    var pixels = texture(gl, 4);
    var sharp = link(gl, SHARP, { picture: picture.unit, palette: palette.unit, columns: columns.unit, rows: rows.unit });
    var copy = link(gl, COPY, { pixels: pixels.unit });
    if (!sharp || !copy) return null;
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    var sharpArea = gl.getUniformLocation(sharp, 'area');
    var heights = [gl.getUniformLocation(sharp, 'canvasHeight'), gl.getUniformLocation(copy, 'canvasHeight')];
    var last = null;  // the program that drew the canvas last, to draw it again for a reader

    function drawWith(program) {
      last = program;
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.useProgram(program);
      gl.uniform1i(heights[program === sharp ? 0 : 1], canvas.height);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    }

    // Taps laid out TAPS_ACROSS to a row, so any canvas size fits the smallest texture limit.
    function uploadTaps(target, taps) {
      var count = Math.max(1, taps.length / 2);
      var down = Math.ceil(count / TAPS_ACROSS);
      var laid = new Uint16Array(TAPS_ACROSS * down * 2);
      laid.set(taps);
      upload(gl, target, TAPS_ACROSS, down, TAPS, laid);
    }

    return {
      // Each output pixel's source column and row with its blend weight, as two uint16 each.
      taps: function (columnTaps, rowTaps) {
        uploadTaps(columns, columnTaps);
        uploadTaps(rows, rowTaps);
      },
      // One byte a pixel, 256 colours of R, G, B, A bytes, and the 4:3 area it fills.
      indexed: function (indices, width, height, colours, x, y, areaWidth, areaHeight) {
        upload(gl, picture, width, height, INDICES, indices);
        upload(gl, palette, 256, 1, COLOURS, colours);
        gl.useProgram(sharp);
        gl.uniform4i(sharpArea, x, y, areaWidth, areaHeight);
        drawWith(sharp);
      },
      // The program's whole RGBA canvas, of which only the rectangle at (x, y) changed.
      pixels: function (rgba, width, height, x, y, changedWidth, changedHeight) {
        gl.activeTexture(gl.TEXTURE0 + pixels.unit);
        if (pixels.width !== width || pixels.height !== height) {
          upload(gl, pixels, width, height, COLOURS, rgba);
        } else {
          gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
          gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x);
          gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, changedWidth, changedHeight, COLOURS.layout, COLOURS.type, rgba);
          gl.pixelStorei(gl.UNPACK_ROW_LENGTH, 0);
          gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, 0);
          gl.pixelStorei(gl.UNPACK_SKIP_ROWS, 0);
        }
        drawWith(copy);
      },
      // The canvas's pixels, RGBA from the top row down: drawn again and read at once, as the
      // drawing buffer is not kept once shown.
      read: function () {
        var width = canvas.width;
        var height = canvas.height;
        var rgba = new Uint8Array(width * height * 4);
        if (last) drawWith(last);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        var shown = new Uint8ClampedArray(rgba.length);
        var row = width * 4;
        for (var y = 0; y < height; ++y) shown.set(rgba.subarray((height - 1 - y) * row, (height - y) * row), y * row);
        return shown;
      },
    };
  };
})();
