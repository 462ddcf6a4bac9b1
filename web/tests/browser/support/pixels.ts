// Counts what an overlay draws: the pixels of a transparent screenshot that
// are more than half opaque, decoded by the page's own image decoder;
// optionally only inside a rectangle or near one colour.
import type { Page } from "playwright-core";

export interface PixelQuery {
  /** Only pixels inside this rectangle (screenshot pixels). */
  rect?: { x: number; y: number; width: number; height: number };
  /** Only pixels within `tolerance` of this colour on every channel. */
  colour?: [number, number, number];
  tolerance?: number;
}

/** The number of pixels of a PNG screenshot that are more than half opaque and match the query. */
export async function countOpaquePixels(page: Page, png: Buffer, query: PixelQuery = {}): Promise<number> {
  return page.evaluate(
    async ({ data, query }) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d")!;
      context.drawImage(bitmap, 0, 0);
      const r = query.rect ?? { x: 0, y: 0, width: bitmap.width, height: bitmap.height };
      const pixels = context.getImageData(r.x, r.y, r.width, r.height).data;
      const tolerance = query.tolerance ?? 40;
      let count = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i + 3] <= 128) continue;
        const c = query.colour;
        if (c && (Math.abs(pixels[i] - c[0]) > tolerance || Math.abs(pixels[i + 1] - c[1]) > tolerance || Math.abs(pixels[i + 2] - c[2]) > tolerance)) continue;
        count += 1;
      }
      return count;
    },
    { data: png.toString("base64"), query },
  );
}

/** Takes a transparent screenshot of the page (saved at `path` when given) and counts its opaque pixels. */
export async function opaquePixels(page: Page, path?: string): Promise<number> {
  return countOpaquePixels(page, await page.screenshot({ omitBackground: true, path }));
}
