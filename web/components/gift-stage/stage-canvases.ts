// The canvases the gift stage paints its textures on: figure heads, bodies and
// name labels, the "TOP 1" board, the podium numbers and the soft glow disc.

export const slotColours = ["#57d9dc", "#b487ff", "#ff9e91", "#ffcb58", "#69e3ae"];

export function canvas(width: number, height: number): HTMLCanvasElement {
  const c = document.createElement("canvas");
  c.width = width;
  c.height = height;
  return c;
}

const context = (c: HTMLCanvasElement) => c.getContext("2d")!;

/** A 256 x 256 head: a gradient disc with a white outline and the name's first letter; the picture when given. */
export function paintHead(c: HTMLCanvasElement, name: string, slot: number, picture?: CanvasImageSource): void {
  const g = context(c);
  g.clearRect(0, 0, 256, 256);
  const gradient = g.createLinearGradient(20, 20, 236, 236);
  gradient.addColorStop(0, "#ffffff");
  gradient.addColorStop(0.12, slotColours[slot % 5]);
  gradient.addColorStop(1, "#242047");
  g.beginPath();
  g.arc(128, 128, 108, 0, Math.PI * 2);
  g.fillStyle = gradient;
  g.fill();
  g.lineWidth = 10;
  g.strokeStyle = "#ffffff";
  g.stroke();
  if (picture) {
    g.save();
    g.beginPath();
    g.arc(128, 128, 103, 0, Math.PI * 2);
    g.clip();
    g.drawImage(picture, 25, 25, 206, 206);
    g.restore();
    return;
  }
  g.fillStyle = "#ffffff";
  g.font = "bold 88px Arial";
  g.textAlign = "center";
  g.textBaseline = "middle";
  g.fillText((Array.from(name.trim())[0] ?? "?").toUpperCase(), 128, 137);
}

/** A 512 x 112 name label: bold 52 px, an 8 px dark outline and a white fill. */
export function paintLabel(c: HTMLCanvasElement, name: string): void {
  const g = context(c);
  g.clearRect(0, 0, 512, 112);
  g.font = "bold 52px Arial";
  g.textAlign = "center";
  g.textBaseline = "middle";
  g.lineJoin = "round";
  g.lineWidth = 8;
  g.strokeStyle = "#080814";
  g.strokeText(name, 256, 58, 496);
  g.fillStyle = "#ffffff";
  g.fillText(name, 256, 58, 496);
}

/** A chibi body: quadrant (slot mod 4) of the 2 x 2 sheet with the head area cut away. */
export function paintChibiBody(c: HTMLCanvasElement, sheet: HTMLImageElement, slot: number): void {
  const g = context(c);
  g.clearRect(0, 0, 256, 256);
  const quadrant = slot % 4;
  const half = sheet.naturalWidth / 2;
  g.drawImage(sheet, (quadrant % 2) * half, Math.floor(quadrant / 2) * half, half, half, 0, 0, 256, 256);
  g.globalCompositeOperation = "destination-out";
  g.beginPath();
  g.ellipse(128, 75, 108, 88, 0, 0, Math.PI * 2);
  g.fill();
  g.globalCompositeOperation = "source-over";
}

/** A whole character picture fitted inside the 256 x 256 canvas, centred. */
export function paintFittedBody(c: HTMLCanvasElement, image: HTMLImageElement): void {
  const g = context(c);
  g.clearRect(0, 0, 256, 256);
  const scale = Math.min(256 / image.naturalWidth, 256 / image.naturalHeight);
  const [w, h] = [image.naturalWidth * scale, image.naturalHeight * scale];
  g.drawImage(image, (256 - w) / 2, (256 - h) / 2, w, h);
}

const scoreFormat = new Intl.NumberFormat("id-ID");

/** The 1024 x 1024 "TOP 1" board, with the leader's head, name and score when there is one. */
export function paintBoard(c: HTMLCanvasElement, leader?: { name: string; score: number; head: HTMLCanvasElement }): void {
  const g = context(c);
  const gradient = g.createLinearGradient(0, 0, 1024, 1024);
  gradient.addColorStop(0, "#10204c");
  gradient.addColorStop(0.6, "#15103d");
  gradient.addColorStop(1, "#070a1c");
  g.fillStyle = gradient;
  g.fillRect(0, 0, 1024, 1024);
  g.textAlign = "center";
  g.textBaseline = "middle";
  g.fillStyle = "#59e5ff";
  g.font = "bold 70px Arial";
  g.fillText("TOP 1", 512, 105);
  if (!leader) return;
  g.save();
  g.beginPath();
  g.arc(512, 425, 235, 0, Math.PI * 2);
  g.clip();
  // The head canvas's disc spans 20..236 of its 256 square.
  g.drawImage(leader.head, 20, 20, 216, 216, 277, 190, 470, 470);
  g.restore();
  g.beginPath();
  g.arc(512, 425, 235, 0, Math.PI * 2);
  g.lineWidth = 18;
  g.strokeStyle = "#ffffff";
  g.stroke();
  g.fillStyle = "#ffffff";
  g.font = "bold 74px Arial";
  g.fillText(leader.name, 512, 755, 940);
  g.fillStyle = "#ffdb5c";
  g.font = "bold 52px Arial";
  g.fillText(`${scoreFormat.format(leader.score)} GIFT`, 512, 845, 940);
}

/** A podium number on a 256 canvas: Arial 900 at 190 px with an 18 px outline. */
export function paintPodiumNumber(c: HTMLCanvasElement, rank: 1 | 2 | 3): void {
  const g = context(c);
  g.clearRect(0, 0, 256, 256);
  g.font = "900 190px Arial";
  g.textAlign = "center";
  g.textBaseline = "middle";
  g.lineJoin = "round";
  g.lineWidth = 18;
  g.strokeStyle = "#151226";
  g.strokeText(String(rank), 128, 138);
  g.fillStyle = rank === 1 ? "#fff1a6" : "#ffffff";
  g.fillText(String(rank), 128, 138);
}

/** A soft white disc fading to nothing at its edge. */
export function paintGlow(c: HTMLCanvasElement): void {
  const g = context(c);
  const r = c.width / 2;
  const gradient = g.createRadialGradient(r, r, 0, r, r, r);
  gradient.addColorStop(0, "rgba(255,255,255,1)");
  gradient.addColorStop(0.35, "rgba(255,255,255,0.45)");
  gradient.addColorStop(1, "rgba(255,255,255,0)");
  g.fillStyle = gradient;
  g.fillRect(0, 0, c.width, c.height);
}

/** A white four-pointed star. */
export function paintStar(c: HTMLCanvasElement): void {
  const g = context(c);
  const r = c.width / 2;
  g.fillStyle = "#ffffff";
  g.beginPath();
  g.moveTo(r, 0);
  g.quadraticCurveTo(r, r, c.width, r);
  g.quadraticCurveTo(r, r, r, c.height);
  g.quadraticCurveTo(r, r, 0, r);
  g.quadraticCurveTo(r, r, r, 0);
  g.fill();
}
