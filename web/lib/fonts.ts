// The control pages' web fonts, carried with the pages (never fetched):
// Geist and Geist Mono, variable weights 100 to 900, each with an Arial-based
// fall-back face whose metrics match, exposed as --font-geist-sans and
// --font-geist-mono on the document element.
import localFont from "next/font/local";

export const geistSans = localFont({
  src: "../node_modules/@fontsource-variable/geist/files/geist-latin-wght-normal.woff2",
  variable: "--font-geist-sans",
  weight: "100 900",
  display: "swap",
  adjustFontFallback: "Arial",
});

export const geistMono = localFont({
  src: "../node_modules/@fontsource-variable/geist-mono/files/geist-mono-latin-wght-normal.woff2",
  variable: "--font-geist-mono",
  weight: "100 900",
  display: "swap",
  adjustFontFallback: "Arial",
});
