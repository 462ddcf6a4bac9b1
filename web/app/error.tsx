"use client";

import { useEffect } from "react";
import { ErrorScreen } from "@/components/routing/error-screen";

// A page that fails while rendering is replaced by this screen.
export default function DashboardError({ error, reset }: { error: Error; reset: () => void }) {
  useEffect(() => {
    console.error("[dashboard] uncaught render error", error);
  }, [error]);
  return (
    <ErrorScreen
      title="Terjadi error tak terduga."
      text="Dashboard mengalami error saat menampilkan halaman ini. Coba muat ulang - kalau masih terjadi setelah beberapa kali, tutup dan buka ulang aplikasinya."
      onRetry={reset}
    />
  );
}
