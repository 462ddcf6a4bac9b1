// The OBS logo drawn in the current text colour: the icon of the OBS Trigger card.
import type { SVGProps } from "react";

export function ObsLogoIcon({ size = 38, ...props }: SVGProps<SVGSVGElement> & { size?: number }) {
  return (
    <svg viewBox="0 0 64 64" width={size} height={size} fill="none" aria-hidden {...props}>
      <circle cx="32" cy="32" r="27" fill="currentColor" opacity="0.18" />
      <circle cx="32" cy="32" r="25" stroke="currentColor" strokeWidth="3.2" />
      <path d="M32 14c7 0 12 4.6 12.6 10.6C40.8 21 35.6 20.2 31 22.4 27.6 19.4 27.4 14.6 32 14Z" fill="currentColor" />
      <path d="M16.6 41.4c-3.5-6-2.6-12.5 2-16.6-.5 5.3 1.7 10 6.1 12.4-.6 4.5-4.3 7.4-8.1 4.2Z" fill="currentColor" />
      <path d="M47.8 41.6c-3.5 6-9.6 8.5-15.4 6.6 4.8-2.2 7.8-6.5 7.8-11.4 4.2-1.9 8.6-.4 7.6 4.8Z" fill="currentColor" />
      <circle cx="32" cy="33" r="8.5" fill="#07080d" />
    </svg>
  );
}
