import { DesktopOverlaysPage } from "@/components/overlays/desktop-overlays-page";

export default function OverlaysPage() {
  return <DesktopOverlaysPage />;
}
