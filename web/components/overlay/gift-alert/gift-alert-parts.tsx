"use client";

// Parts of the gift showcase cards: the gifter badge, the petals, the
// gift-picture confetti and the count that ticks or counts up in previews.
import { useEffect, useState } from "react";
import { GiftPicture, LevelGem } from "../alerts/alert-shapes";

export function GifterBadge({ level, imageUrl }: { level: number; imageUrl: string }) {
  if (!(level > 1)) return null;
  return (
    <span className="gift-badge" aria-label={`Gifter level ${level}`} role="img">
      {imageUrl ? (
        <>
          <img className="gift-badge-image" src={imageUrl} alt="" referrerPolicy="no-referrer" />
          <span className="alert-level-number">{level}</span>
        </>
      ) : (
        <LevelGem level={level} />
      )}
    </span>
  );
}

/** Twelve petals drifting around the card. */
export function Petals() {
  return (
    <div className="gift-petals" aria-hidden="true">
      {Array.from({ length: 12 }, (_, i) => (
        <i
          key={i}
          className="gift-petal"
          style={{
            left: `${4 + ((i * 61) % 92)}%`,
            top: `${6 + ((i * 37) % 84)}%`,
            animationDelay: `${(i % 6) * 0.07}s, ${0.84 + (i % 5) * 0.4}s`,
            rotate: `${(i * 53) % 360}deg`,
          }}
        />
      ))}
    </div>
  );
}

/** Gift pictures falling over the tall arcade card. */
export function GiftConfetti({ src }: { src: string }) {
  return (
    <div className="gift-picture-confetti" aria-hidden="true">
      {Array.from({ length: 10 }, (_, i) => (
        <span key={i} style={{ left: `${4 + ((i * 29) % 88)}%`, animationDelay: `${(i * 0.37) % 3}s`, animationDuration: `${3.6 + (i % 4) * 0.5}s` }}>
          <GiftPicture src={src} className="gift-confetti-picture" />
        </span>
      ))}
    </div>
  );
}

/**
 * The count a preview shows: it starts at 1, steps up every 120 ms to the
 * gift count, holds 900 ms and starts again 420 ms later.
 */
export function useCountUp(target: number, enabled: boolean): number {
  const [shown, setShown] = useState(enabled ? 1 : target);
  useEffect(() => {
    if (!enabled) return;
    let value = 1;
    let handle: ReturnType<typeof setTimeout>;
    const step = () => {
      if (value < target) {
        value += 1;
        setShown(value);
        handle = setTimeout(step, 120);
      } else {
        handle = setTimeout(() => {
          value = 1;
          setShown(1);
          handle = setTimeout(step, 420);
        }, 900);
      }
    };
    handle = setTimeout(step, 520);
    return () => clearTimeout(handle);
  }, [target, enabled]);
  return enabled ? shown : target;
}
