"use client";

// The two vector-animation players, loaded on demand: packaged ".lottie"
// archives on a canvas (their WebAssembly comes from the pages' own files,
// never from elsewhere) and JSON animations rendered as SVG. Each player is
// destroyed when its address or settings change and when it unmounts.
import { useEffect, useRef } from "react";

/** Where the packaged player finds its WebAssembly: carried with the pages. */
export const dotLottieWasmPath = "/lottie/dotlottie-player.wasm";

type Fit = "contain" | "cover" | "fill";

export function DotLottieCanvas({ src, fit, loop }: { src: string; fit: Fit; loop: boolean }) {
  const canvas = useRef<HTMLCanvasElement | null>(null);
  useEffect(() => {
    let destroyed = false;
    let player: { destroy(): void } | undefined;
    void import("@lottiefiles/dotlottie-web").then(({ DotLottie }) => {
      if (destroyed || !canvas.current) return;
      DotLottie.setWasmUrl(new URL(dotLottieWasmPath, window.location.href).toString());
      player = new DotLottie({
        canvas: canvas.current,
        src,
        autoplay: true,
        loop,
        backgroundColor: "#00000000",
        layout: { fit, align: [0.5, 0.5] },
      });
    });
    return () => {
      destroyed = true;
      player?.destroy();
    };
  }, [src, fit, loop]);
  return <canvas ref={canvas} data-player="dotlottie" style={{ width: "100%", height: "100%", display: "block" }} />;
}

export function JsonLottieSvg({ src, loop }: { src: string; loop: boolean }) {
  const box = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    let destroyed = false;
    let animation: { destroy(): void } | undefined;
    void import("lottie-web").then(({ default: lottie }) => {
      if (destroyed || !box.current) return;
      animation = lottie.loadAnimation({ container: box.current, renderer: "svg", loop, autoplay: true, path: src });
      // A file that is missing or no animation leaves the box empty.
      (animation as unknown as { addEventListener(name: string, f: () => void): void }).addEventListener("data_failed", () => {
        animation?.destroy();
        animation = undefined;
      });
    });
    return () => {
      destroyed = true;
      animation?.destroy();
    };
  }, [src, loop]);
  return <div ref={box} data-player="lottie-svg" style={{ width: "100%", height: "100%" }} />;
}
