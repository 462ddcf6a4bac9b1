"use client";

/** The centred error screen of a failed page, with "Coba Lagi" and "Muat Ulang". */
export function ErrorScreen({ title, text, onRetry }: { title: string; text: string; onRetry: () => void }) {
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-3 bg-[#050505] p-8 text-center">
      <h1 className="text-lg font-black text-white">{title}</h1>
      <p className="max-w-md text-sm font-semibold text-white/55">{text}</p>
      <div className="mt-3 flex gap-3">
        <button
          type="button"
          onClick={onRetry}
          className="rounded-md bg-[#FFD21A] px-4 py-2 text-sm font-semibold text-black hover:bg-[#FFE66D]"
        >
          Coba Lagi
        </button>
        <button
          type="button"
          onClick={() => window.location.reload()}
          className="rounded-md border border-white/20 px-4 py-2 text-sm font-semibold text-white hover:bg-white/10"
        >
          Muat Ulang
        </button>
      </div>
    </div>
  );
}
