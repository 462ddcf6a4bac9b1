"use client";

// The gift showcase of "/overlay/gift/alert": every gift becomes a card,
// repeated gifts of one kind from one viewer add up on it while it is shown.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  addGiftCard,
  giftCardLeavingMs,
  removeCard,
  startLeaving,
  type GiftAlertCard,
} from "@/lib/alerts/gift-alert-cards";
import { giftAlertLayoutOf, giftCardThemeId, isGiftAlertEntry, toGiftAlertEvent } from "@/lib/alerts/gift-alert-events";
import { TimerSet } from "@/lib/timer-set";
import { followMessages } from "@/lib/alerts/follow-messages";
import type { GiftShowcaseRolesConfig } from "@/lib/gift-rules/gift-showcase-roles";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { GiftAlertVisual } from "./gift-alert-visual";

const pollPeriodMs = 700;
const moveMs = 320;

export interface GiftAlertRuntimeProps {
  themeId: string;
  rolesConfig?: GiftShowcaseRolesConfig;
}

/** Cards whose place changed slide from the old place to the new one. */
function useCardMoves(cards: GiftAlertCard[]) {
  const elements = useRef(new Map<number, HTMLElement>());
  const places = useRef(new Map<number, DOMRect>());
  useLayoutEffect(() => {
    const next = new Map<number, DOMRect>();
    for (const [serial, element] of elements.current) {
      const rect = element.getBoundingClientRect();
      next.set(serial, rect);
      const before = places.current.get(serial);
      if (!before) continue;
      const scale = element.offsetWidth > 0 ? rect.width / element.offsetWidth : 1;
      const dx = (before.left - rect.left) / scale;
      const dy = (before.top - rect.top) / scale;
      if (Math.abs(dx) < 1 && Math.abs(dy) < 1) continue;
      element.animate([{ translate: `${dx}px ${dy}px` }, { translate: "0 0" }], {
        duration: moveMs,
        easing: "cubic-bezier(.18, .9, .24, 1)",
      });
    }
    places.current = next;
  }, [cards]);
  return (serial: number) => (element: HTMLElement | null) => {
    if (element) elements.current.set(serial, element);
    else elements.current.delete(serial);
  };
}

export function GiftAlertRuntime({ themeId, rolesConfig }: GiftAlertRuntimeProps) {
  useOverlayDocument();
  const layout = giftAlertLayoutOf(themeId);
  const [cards, setCards] = useState<GiftAlertCard[]>([]);
  const cardsRef = useRef<GiftAlertCard[]>([]);
  // The stored theme arrives after mounting; new gifts take its layout.
  const layoutRef = useRef(layout);
  useEffect(() => {
    layoutRef.current = layout;
  }, [layout]);

  useEffect(() => {
    const timers = new TimerSet();
    const pending = new Map<number, unknown[]>();
    let serial = 0;
    const commit = (next: GiftAlertCard[]) => {
      cardsRef.current = next;
      setCards(next);
    };
    const cancel = (card: GiftAlertCard) => {
      for (const handle of pending.get(card.serial) ?? []) timers.cancelOne(handle);
      pending.delete(card.serial);
    };
    const leave = (card: GiftAlertCard) => {
      cancel(card);
      const handle = timers.later(() => {
        pending.delete(card.serial);
        commit(removeCard(cardsRef.current, card.serial));
      }, giftCardLeavingMs);
      pending.set(card.serial, [handle]);
    };
    const time = (card: GiftAlertCard) => {
      cancel(card);
      const handle = timers.later(() => {
        commit(startLeaving(cardsRef.current, card.serial));
        leave(card);
      }, Math.max(0, card.expiresAt - Date.now()));
      pending.set(card.serial, [handle]);
    };
    const poller = followMessages(pollPeriodMs, (step) => {
      if (step.cleared) {
        timers.cancel();
        pending.clear();
        commit([]);
      }
      if (step.firstAnswer) return;
      for (const entry of step.entries) {
        if (!isGiftAlertEntry(entry)) continue;
        const change = addGiftCard(cardsRef.current, toGiftAlertEvent(entry), layoutRef.current, Date.now(), ++serial);
        change.removed.forEach(cancel);
        change.leaving.forEach(leave);
        commit(change.cards);
        time(change.timed);
      }
    });
    return () => {
      poller.stop();
      timers.cancel();
    };
  }, []);

  const placeRef = useCardMoves(cards);
  return (
    <div className="gift-alert-layer">
      <section aria-live="polite" className={`gift-alert-${layout}`}>
        {cards.map((card) => (
          <div key={card.serial} ref={placeRef(card.serial)} className="gift-alert-slot" data-card-key={card.key}>
            <GiftAlertVisual
              event={card.event}
              exiting={card.exiting}
              compact={layout === "list"}
              pulseCount={card.pulseKey > 0}
              themeId={giftCardThemeId(card.event, rolesConfig, themeId)}
            />
          </div>
        ))}
      </section>
    </div>
  );
}
