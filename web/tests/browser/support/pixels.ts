// Counts what an overlay draws: the pixels of a transparent screenshot that
// are more than half opaque, decoded by the page's own image decoder.
import type { Page } from "playwright-core";

export async function opaquePixels(page: Page, path?: string): Promise<number> {
  const png = await page.screenshot({ omitBackground: true, path });
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d")!;
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let count = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] > 128) count++;
    return count;
  }, png.toString("base64"));
}
