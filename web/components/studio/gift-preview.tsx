"use client";

// The gift showcase preview: sample gifts arriving every 1.1 to 2 s, drawn by
// the showcase's own card renderer.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { GiftAlertVisual } from "@/components/overlay/gift-alert/gift-alert-visual";
import { addPreviewGift, agePreviewCards, sampleGiftEvent, type PreviewCard } from "@/lib/studio/gift-preview-simulation";
import { giftThemeLayout } from "@/lib/studio/preview-sizes";

const slide = "transform 320ms cubic-bezier(.18, .9, .24, 1)";

export function GiftPreviewSimulation({ themeId }: { themeId: string }) {
  const layout = giftThemeLayout(themeId);
  const [cards, setCards] = useState<PreviewCard[]>([]);
  useEffect(() => {
    let n = 0;
    let timer: ReturnType<typeof setTimeout>;
    const next = () => {
      const now = Date.now();
      setCards((all) => addPreviewGift(agePreviewCards(all, now), sampleGiftEvent(n, now), layout, now));
      n += 1;
      timer = setTimeout(next, 1100 + Math.random() * 900);
    };
    next();
    const age = setInterval(() => setCards((all) => agePreviewCards(all, Date.now())), 100);
    return () => {
      clearTimeout(timer);
      clearInterval(age);
    };
  }, [layout]);

  // Cards that moved slide from their old place to the new one.
  const refs = useRef(new Map<string, HTMLDivElement>());
  const places = useRef(new Map<string, number>());
  useLayoutEffect(() => {
    for (const [key, element] of refs.current) {
      const top = element.offsetTop;
      const before = places.current.get(key);
      places.current.set(key, top);
      if (before === undefined || Math.abs(before - top) < 1) continue;
      element.style.transition = "none";
      element.style.transform = `translateY(${before - top}px)`;
      void element.offsetHeight;
      element.style.transition = slide;
      element.style.transform = "";
    }
  });

  return (
    <div className={layout === "single" ? "flex h-full w-full items-center justify-center" : "flex h-full w-full flex-col justify-end gap-2.5 p-8"}>
      {cards.map((card) => (
        <div
          key={card.key}
          ref={(element) => {
            if (element) refs.current.set(card.key, element);
            else {
              refs.current.delete(card.key);
              places.current.delete(card.key);
            }
          }}
          className={layout === "single" ? "absolute" : undefined}
        >
          <GiftAlertVisual event={card.event} exiting={card.leaving} themeId={themeId} compact={layout === "list"} pulseCount={card.pulse > 0} animateCount />
        </div>
      ))}
    </div>
  );
}
