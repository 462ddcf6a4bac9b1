import type { ReactNode } from "react";
import { AppShell } from "@/components/app-shell/app-shell";
import { DesktopNativeApiBridge } from "@/components/bridge/desktop-native-api-bridge";

// The main window's pages ("/tiktok", "/dashboard", "/dashboard/studio",
// "/overlays") share this layout: the native API bridge, then the
// application shell around the page.
export default function AppLayout({ children }: Readonly<{ children: ReactNode }>) {
  return (
    <>
      <DesktopNativeApiBridge />
      <AppShell>{children}</AppShell>
    </>
  );
}
