"use client";

import { useEffect } from "react";

// A browser source must never show an error screen: the failed overlay draws
// nothing and renders again after 3000 ms, for as long as the page is open.
export default function OverlayError({ error, reset }: { error: Error; reset: () => void }) {
  useEffect(() => {
    console.error("[overlay] uncaught render error, retrying shortly", error);
    const timer = window.setTimeout(reset, 3000);
    return () => window.clearTimeout(timer);
  }, [error, reset]);
  return null;
}
