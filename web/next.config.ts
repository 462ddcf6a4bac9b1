import type { NextConfig } from "next";

// A static export: every route becomes files under out/ that the program
// carries inside itself; nothing is rendered on a server at run time.
const nextConfig: NextConfig = {
  output: "export",
  images: { unoptimized: true },
  poweredByHeader: false,
  reactStrictMode: true,
};

export default nextConfig;
