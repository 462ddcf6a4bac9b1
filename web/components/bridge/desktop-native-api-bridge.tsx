"use client";

import { useEffect } from "react";
import { installNativeApiBridge } from "@/lib/bridge/install-bridge";

/** Mounted once by the main window's layout: answers the pages' relative "/api/" requests there. Renders nothing. */
export function DesktopNativeApiBridge() {
  useEffect(() => installNativeApiBridge(window), []);
  return null;
}
