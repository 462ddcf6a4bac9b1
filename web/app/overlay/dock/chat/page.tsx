import { PendingPage } from "@/components/routing/pending-page";

export default function DockChatPage() {
  return <PendingPage title="Dock Control" />;
}
