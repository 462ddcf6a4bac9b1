import { DockControlCenter } from "@/components/dock/dock-control-center";

export default function DockChatPage() {
  return <DockControlCenter />;
}
