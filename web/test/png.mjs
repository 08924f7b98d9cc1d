// Compares two PNG pictures in the page's own decoder, so the tests need no image library.
// Returns {width, height, differing, meanDelta}: the share of pixels whose largest channel
// difference exceeds `threshold`, and the mean absolute difference per channel.
export async function comparePngs(page, a, b, threshold = 24) {
  return page.evaluate(async (pa, pb, limit) => {
    async function pixels(base64) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    }
    const [x, y] = [await pixels(pa), await pixels(pb)];
    if (x.width !== y.width || x.height !== y.height)
      return {width: x.width, height: x.height, otherWidth: y.width, otherHeight: y.height, differing: 1, meanDelta: 255};
    let differing = 0, sum = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > limit) ++differing;
    }
    const n = x.data.length / 4;
    return {width: x.width, height: x.height, differing: differing / n, meanDelta: sum / (3 * n)};
  }, Buffer.from(a).toString('base64'), Buffer.from(b).toString('base64'), threshold);
}
