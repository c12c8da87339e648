// Reading the game's page: where a point of the game's screen is on the page, what the page's
// pixels show, and what the browser keeps of the saved files.

// The game's screen points are canvas pixels with y up; the page's are CSS pixels with y down.
export async function toPage(page, [x, y]) {
  return page.evaluate((x, y) => {
    const canvas = Module.canvas || document.querySelector('canvas');
    const r = canvas.getBoundingClientRect();
    return { x: r.left + (x * r.width) / canvas.width, y: r.top + ((canvas.height - y) * r.height) / canvas.height };
  }, x, y);
}

// A screenshot of the page, looked at in the page: how many colours and how much contrast the
// canvas shows, and how much of `rect` (x0, y0, x1, y1 in the game's screen pixels, y up)
// differs from the band of pixels just outside it.
export async function pictureStats(page, rect) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (png, rect) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, image.width, image.height).data;
    const canvas = Module.canvas || document.querySelector('canvas');
    const r = canvas.getBoundingClientRect();
    const sx = r.width / canvas.width;
    const sy = r.height / canvas.height;
    const at = (x, y) => (Math.round(y) * image.width + Math.round(x)) * 4;
    const colours = new Set();
    const lum = [];
    for (let y = r.top; y < r.bottom; y += 6)
      for (let x = r.left; x < r.right; x += 6) {
        const i = at(x, y);
        colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
        lum.push(0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2]);
      }
    const mean = lum.reduce((a, b) => a + b, 0) / lum.length;
    const spread = Math.sqrt(lum.reduce((a, b) => a + (b - mean) ** 2, 0) / lum.length);
    // The button's box on the page, and the mean colour of a band 12 px wide around it.
    const left = r.left + rect[0] * sx, right = r.left + rect[2] * sx;
    const top = r.top + (canvas.height - rect[3]) * sy, bottom = r.top + (canvas.height - rect[1]) * sy;
    const band = [0, 0, 0];
    let bandCount = 0;
    for (let y = top - 12; y <= bottom + 12; y += 2)
      for (let x = left - 12; x <= right + 12; x += 2) {
        if (x >= left && x <= right && y >= top && y <= bottom) continue;
        const i = at(x, y);
        band[0] += pixels[i]; band[1] += pixels[i + 1]; band[2] += pixels[i + 2];
        ++bandCount;
      }
    band.forEach((v, k) => { band[k] = v / bandCount; });
    let inside = 0, differs = 0;
    for (let y = top + 2; y < bottom - 2; y += 2)
      for (let x = left + 2; x < right - 2; x += 2) {
        const i = at(x, y);
        ++inside;
        const d = Math.abs(pixels[i] - band[0]) + Math.abs(pixels[i + 1] - band[1]) + Math.abs(pixels[i + 2] - band[2]);
        if (d > 60) ++differs;
      }
    return { colours: colours.size, spread, button: { differs: inside ? differs / inside : 0, band } };
  }, png, rect);
}

// The browser's copy of a saved file of the data folder, as text (null when it has none).
export async function readSavedFile(page, name) {
  return page.evaluate((name) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/millrace');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(`/millrace/${name}`);
      get.onsuccess = () => {
        db.close();
        resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }), name);
}

// One bucket of the preference store as the browser keeps it: the bucket's table, {} when the
// store lacks it, null when there is no store.
export async function readSavedBucket(page, key) {
  const text = await readSavedFile(page, 'prefs.json');
  if (text === null) return null;
  const entry = JSON.parse(text).entries[key];
  if (!entry) return {};
  const bucket = JSON.parse(entry.value);
  if (!bucket.compressed) return bucket;
  const { gunzipSync } = await import('node:zlib');
  return JSON.parse(gunzipSync(Buffer.from(bucket.data, 'base64')).toString('utf8'));
}
