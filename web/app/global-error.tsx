"use client";

import { useEffect } from "react";
import { ErrorScreen } from "@/components/routing/error-screen";
import "./globals.css";

// A failure of the root layout itself: a document of its own.
export default function AppError({ error, reset }: { error: Error; reset: () => void }) {
  useEffect(() => {
    console.error("[app] uncaught root layout error", error);
  }, [error]);
  return (
    <html lang="id">
      <body>
        <ErrorScreen
          title="Aplikasi gagal dimuat."
          text="Terjadi error tak terduga saat memuat aplikasi. Coba muat ulang - kalau masih terjadi, tutup dan buka ulang aplikasinya."
          onRetry={reset}
        />
      </body>
    </html>
  );
}
