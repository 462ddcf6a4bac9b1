// Makes every picture and the display font the pages carry, before the page
// build: drawings are rasterised, the font is unpacked from its package, and
// the fonts' licences are shipped beside them. Outputs are build products
// (see web/.gitignore); the same inputs give the same bytes.
import { copyFileSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { decompress } from "wawoff2";
import { avatarPlaceholderSvg, momoCardSvg, sealTapeSvg } from "./decor.mjs";
import { giftIconSvg, giftIcons } from "./gift-icons.mjs";
import { logoSvg } from "./logo.mjs";
import { pngToIco, svgToPng, writeOutput } from "./raster.mjs";
import { characterSvgs, chibiSheetSvg, facadeSvg, wingsSvg } from "./stage-art.mjs";

const web = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const pub = (path) => join(web, "public", path);
const modules = (path) => join(web, "node_modules", path);

const logo = svgToPng(logoSvg(), 1254);
writeOutput(pub("velmo-logo.png"), logo);
writeOutput(pub("branding/velmo-logo.png"), logo);
writeOutput(join(web, "app", "favicon.ico"), pngToIco(svgToPng(logoSvg(), 256), 256));

writeOutput(pub("img_placeholder.png"), svgToPng(avatarPlaceholderSvg(), 256));
writeOutput(pub("youtube/sealtape.png"), svgToPng(sealTapeSvg(), 1366));
writeOutput(pub("overlay-themes/chat/momo/bg.svg"), momoCardSvg());

for (const [name, body] of Object.entries(giftIcons)) {
  writeOutput(pub(`gift-icons/${name}.png`), svgToPng(giftIconSvg(body), 168));
}

writeOutput(pub("assets/chibi/sheet.png"), svgToPng(chibiSheetSvg(), 1254));
writeOutput(pub("assets/effects/wings-pastel.png"), svgToPng(wingsSvg(), 1536));
writeOutput(pub("assets/stage/dj-neon-facade.png"), svgToPng(facadeSvg(), 1594));
for (const [name, svg] of Object.entries(characterSvgs)) {
  writeOutput(pub(`assets/characters/${name}.png`), svgToPng(svg, 1024));
}

// The overlay display font as TrueType, unpacked from the package's WOFF2.
const grandstander = readFileSync(modules("@fontsource/grandstander/files/grandstander-latin-800-normal.woff2"));
writeOutput(pub("fonts/Grandstander-ExtraBold.ttf"), Buffer.from(await decompress(grandstander)));

const licences = {
  "Grandstander-OFL.txt": "@fontsource/grandstander/LICENSE",
  "Geist-OFL.txt": "@fontsource-variable/geist/LICENSE",
  "GeistMono-OFL.txt": "@fontsource-variable/geist-mono/LICENSE",
};
mkdirSync(pub("fonts"), { recursive: true });
for (const [name, source] of Object.entries(licences)) copyFileSync(modules(source), pub(`fonts/${name}`));

// The packaged vector-animation player's WebAssembly, served with the pages
// so that nothing is fetched from elsewhere at run time, with its licence.
mkdirSync(pub("lottie"), { recursive: true });
copyFileSync(modules("@lottiefiles/dotlottie-web/dist/dotlottie-player.wasm"), pub("lottie/dotlottie-player.wasm"));
copyFileSync(modules("@lottiefiles/dotlottie-web/LICENSE"), pub("lottie/dotlottie-web-LICENSE.txt"));

// Country flags of the game's contestants, from an open-licence flag set,
// with its licence: two-letter codes and England.
const flagSource = modules("flag-icons/flags/4x3");
mkdirSync(pub("flags"), { recursive: true });
for (const name of readdirSync(flagSource)) {
  if (/^([a-z]{2}|gb-eng)\.svg$/.test(name)) copyFileSync(join(flagSource, name), pub(`flags/${name}`));
}
copyFileSync(modules("flag-icons/LICENSE"), pub("flags/flag-icons-LICENSE.txt"));
