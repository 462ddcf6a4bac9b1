import type { Metadata } from "next";

export const metadata: Metadata = {
  title: "404: This page could not be found.",
};

// Unknown routes (the export adds robots "noindex" to this page by itself): a centred "404 | This page could not be found." in the
// system font, black on white, or white on black where the system prefers dark.
export default function NotFound() {
  return (
    <div className="fixed inset-0 flex items-center justify-center bg-white font-[system-ui,sans-serif] text-black dark:bg-black dark:text-white">
      <h1 className="mr-5 border-r border-black/30 pr-6 dark:border-white/30 text-2xl leading-[49px] font-medium">404</h1>
      <h2 className="text-sm leading-[49px] font-normal">This page could not be found.</h2>
    </div>
  );
}
