import { PendingPage } from "@/components/routing/pending-page";

export default function DesktopOverlaysPage() {
  return <PendingPage title="Overlays" />;
}
