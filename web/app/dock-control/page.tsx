import { DockControlCenter } from "@/components/dock/dock-control-center";

export default function DockControlPage() {
  return <DockControlCenter />;
}
