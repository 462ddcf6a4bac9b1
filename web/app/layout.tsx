import type { Metadata, Viewport } from "next";
import type { ReactNode } from "react";
import { geistMono, geistSans } from "@/lib/fonts";
import "./globals.css";

export const metadata: Metadata = {
  title: "Velmo Desktop",
  description: "Simple TikTok Live and OBS overlay control center",
};

export const viewport: Viewport = {
  width: "device-width",
  initialScale: 1,
};

export default function RootLayout({ children }: Readonly<{ children: ReactNode }>) {
  return (
    <html lang="en" className={`${geistSans.variable} ${geistMono.variable} h-full antialiased`}>
      <body className="min-h-full bg-[#050505] text-white">{children}</body>
    </html>
  );
}
