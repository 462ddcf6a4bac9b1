// The one clamp of the dialogs' number fields: the typed text as a number
// when it is one, else the field's default, limited to the field's range.
export function clampFieldInput(typed: string | number, min: number, max: number, fallback: number, round = false): number {
  const text = typeof typed === "number" ? String(typed) : typed.trim();
  const n = text === "" ? Number.NaN : Number(text);
  if (!Number.isFinite(n)) return fallback;
  const clamped = Math.min(max, Math.max(min, n));
  return round ? Math.round(clamped) : clamped;
}
