// Minifies the program's JavaScript in place after emscripten's link:
// terser's compression, and short names for everything but the script's top
// level, which the page's own script and the wasm module's imports name.
//   node minify_js.cjs FILE   (with NODE_PATH=/usr/share/nodejs for terser)
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const file = process.argv[2];
minify(fs.readFileSync(file, 'utf8'), { compress: { passes: 2 }, mangle: true })
  .then((result) => fs.writeFileSync(file, result.code))
  .catch((error) => {
    console.error(`${file}: cannot minify: ${error.message || error}`);
    process.exit(1);
  });
