import type { ReactNode } from "react";
import { AppShell } from "@/components/app-shell/app-shell";
import { DesktopNativeApiBridge } from "@/components/bridge/desktop-native-api-bridge";
import { MainNotifSoundRuntime, MainYouTubePlayerRuntime } from "@/components/main-window/main-window-runtimes";

// The main window's pages ("/tiktok", "/dashboard", "/dashboard/studio",
// "/overlays") share this layout: the native API bridge, the main window's
// sound and YouTube players, then the application shell around the page.
export default function AppLayout({ children }: Readonly<{ children: ReactNode }>) {
  return (
    <>
      <DesktopNativeApiBridge />
      <MainNotifSoundRuntime />
      <MainYouTubePlayerRuntime />
      <AppShell>{children}</AppShell>
    </>
  );
}
