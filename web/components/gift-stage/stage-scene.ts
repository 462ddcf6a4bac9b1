// The fixed neon stage: lights, floor and hoops, the back wall with its LED
// tiles, the "TOP 1" board, moving heads with visible beams, podiums with
// their numbers and spot lights, floating dust, and the DJ facade with its
// deck and lamps once its picture has arrived.
import * as THREE from "three";
import { canvas, paintBoard, paintPodiumNumber } from "./stage-canvases";

const lit = (colour: number, glow: number) =>
  new THREE.MeshStandardMaterial({ color: colour, metalness: 0.45, roughness: 0.5, emissive: colour, emissiveIntensity: glow });
const flat = (colour: number, options: THREE.MeshBasicMaterialParameters = {}) => new THREE.MeshBasicMaterial({ color: colour, ...options });

interface Phased<T> {
  item: T;
  phase: number;
}

export interface MovingHead {
  light: THREE.SpotLight;
  beam: THREE.Mesh<THREE.ConeGeometry, THREE.MeshBasicMaterial>;
  phase: number;
}

export interface StageScene {
  scene: THREE.Scene;
  board: { group: THREE.Group; canvas: HTMLCanvasElement; texture: THREE.CanvasTexture };
  redrawBoard(leader?: { name: string; score: number; head: HTMLCanvasElement }): void;
  /** Puts the facade, the deck and the lamps up and moves the board into the facade's screen. */
  addFacade(image: HTMLImageElement): void;
  setLightsShown(shown: boolean): void;
  animate(t: number, dt: number): void;
}

const ledColours = [0x42dfff, 0xff5bb7, 0x8d74ff, 0x65edc1];
const headColours = [0x42dfff, 0xff62c4, 0x8d74ff, 0x65edc1, 0xffd05a, 0x4e7cff, 0xff8bcb, 0x6cffc0];
const lampSpots: ReadonlyArray<readonly [number, number]> = [
  [-10.5, 24.5], [-7.5, 24.5], [-4.1, 24.5], [-0.2, 24.5], [3.8, 24.5], [7.6, 24.5], [11.6, 24.5],
  [-14.9, 18.4], [-14.9, 15], [-14.9, 11.5], [14.9, 18.4], [14.9, 15], [14.9, 11.5],
];

function hoop(radius: number, tube: number, y: number, colour: number): THREE.Mesh {
  const mesh = new THREE.Mesh(new THREE.TorusGeometry(radius, tube, 8, 128), flat(colour));
  mesh.rotation.x = Math.PI / 2;
  mesh.position.y = y;
  return mesh;
}

function square(size: number, colour: number): THREE.Mesh {
  return new THREE.Mesh(new THREE.PlaneGeometry(size, size), flat(colour, { fog: false }));
}

/** Points a beam cone from its light to its target: apex at the light, open base at the target. */
function aimBeam(beam: THREE.Mesh, from: THREE.Vector3, to: THREE.Vector3): void {
  const direction = new THREE.Vector3().subVectors(from, to);
  const length = direction.length();
  beam.position.copy(from).add(to).multiplyScalar(0.5);
  beam.scale.set(1, length, 1);
  beam.quaternion.setFromUnitVectors(new THREE.Vector3(0, 1, 0), direction.normalize());
}

export function buildStageScene(): StageScene {
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x030516);
  scene.fog = new THREE.FogExp2(0x030516, 0.027);

  scene.add(new THREE.HemisphereLight(0x4b5cff, 0x060611, 2.2));
  const fill = new THREE.PointLight(0x43d9ff, 36, 70);
  fill.position.set(0, 18, 12);
  scene.add(fill);

  const floor = new THREE.Mesh(new THREE.CircleGeometry(38, 96), lit(0x080b20, 0));
  floor.rotation.x = -Math.PI / 2;
  scene.add(floor);
  for (let i = 0; i < 5; i++) scene.add(hoop(13 - 1.7 * i, 0.1, 0.06 + 0.025 * i, i % 2 === 0 ? 0x43d9ff : 0xff57b6));

  const wall = new THREE.Mesh(new THREE.BoxGeometry(62, 38, 0.7), lit(0x08082a, 0.35));
  wall.position.set(0, 19, -16);
  scene.add(wall);

  const tiles: Phased<THREE.MeshBasicMaterial>[] = [];
  const tileGeometry = new THREE.BoxGeometry(1.25, 0.65, 0.1);
  for (let c = -12; c <= 12; c++) {
    for (let r = 0; r <= 14; r++) {
      const y = 2 + 2.45 * r;
      if (Math.abs(2.1 * c) < 7.3 && Math.abs(y - 20) < 7.3) continue;
      const material = flat(ledColours[(c + r + 30) % 4], { transparent: true });
      const tile = new THREE.Mesh(tileGeometry, material);
      tile.position.set(2.1 * c, y, -15.6);
      scene.add(tile);
      const phase = (((1.73 * c + 2.41 * r) % (2 * Math.PI)) + 2 * Math.PI) % (2 * Math.PI);
      tiles.push({ item: material, phase });
    }
  }

  // The "TOP 1" board and its two frames.
  const boardCanvas = canvas(1024, 1024);
  paintBoard(boardCanvas);
  const boardTexture = new THREE.CanvasTexture(boardCanvas);
  boardTexture.colorSpace = THREE.SRGBColorSpace;
  const boardGroup = new THREE.Group();
  const back = square(13.1, 0x11142e);
  const rim = square(12.65, 0x3bdcff);
  rim.position.z = 0.01;
  const face = new THREE.Mesh(new THREE.PlaneGeometry(12, 12), new THREE.MeshBasicMaterial({ map: boardTexture, fog: false, toneMapped: false }));
  face.position.z = 0.02;
  boardGroup.add(back, rim, face);
  boardGroup.position.set(0, 20, -15.53);
  scene.add(boardGroup);

  // Moving heads.
  const heads: MovingHead[] = [];
  for (let i = 0; i < 8; i++) {
    const light = new THREE.SpotLight(headColours[i], 72, 72, 0.38, 0.68, 1.45);
    light.position.set(3.15 * i - 10.5, 24.5, -7.55);
    scene.add(light, light.target);
    const beam = new THREE.Mesh(
      new THREE.ConeGeometry(2.7, 1, 24, 1, true),
      new THREE.MeshBasicMaterial({
        color: headColours[i],
        transparent: true,
        opacity: 0.075,
        blending: THREE.AdditiveBlending,
        depthWrite: false,
        side: THREE.DoubleSide,
      }),
    );
    scene.add(beam);
    heads.push({ light, beam, phase: 0.82 * i });
  }

  scene.add(hoop(29, 0.2, 40, 0x44dfff), hoop(20, 0.2, 36, 0xff58bb));

  // Podiums with their numbers and spot lights.
  const podiums = [
    { x: 0, height: 4.2, colour: 0xffd149, rank: 1 as const },
    { x: -6.2, height: 2.8, colour: 0xd8e2f0, rank: 2 as const },
    { x: 6.2, height: 2.3, colour: 0xd3884d, rank: 3 as const },
  ];
  for (const podium of podiums) {
    const column = new THREE.Mesh(new THREE.CylinderGeometry(2.15, 2.75, podium.height, 6), flat(podium.colour, { fog: false }));
    column.position.set(podium.x, 1.4 + podium.height / 2, -7.15);
    scene.add(column);
    const numberCanvas = canvas(256, 256);
    paintPodiumNumber(numberCanvas, podium.rank);
    const numberTexture = new THREE.CanvasTexture(numberCanvas);
    numberTexture.colorSpace = THREE.SRGBColorSpace;
    const plate = new THREE.Mesh(
      new THREE.PlaneGeometry(2.45, 2.45),
      new THREE.MeshBasicMaterial({ map: numberTexture, transparent: true, fog: false }),
    );
    plate.position.set(podium.x, 1.4 + 0.52 * podium.height, -4.36);
    scene.add(plate);
  }
  const podiumSpots: ReadonlyArray<[number, [number, number, number], [number, number, number]]> = [
    [0xffdf72, [-0.2, 24.35, -7.5], [0, 5.6, -7.15]],
    [0xbde9ff, [-7.5, 24.35, -7.5], [-6.2, 4.2, -7.15]],
    [0xffbe83, [7.6, 24.35, -7.5], [6.2, 3.7, -7.15]],
  ];
  for (const [colour, from, to] of podiumSpots) {
    const spot = new THREE.SpotLight(colour, 115, 29, 0.48, 0.7, 1.25);
    spot.position.set(...from);
    spot.target.position.set(...to);
    scene.add(spot, spot.target);
  }

  // Dust.
  const dustPositions = new Float32Array(600 * 3);
  for (let i = 0; i < 600; i++) {
    dustPositions[i * 3] = -32.5 + 65 * Math.random();
    dustPositions[i * 3 + 1] = 28 * Math.random();
    dustPositions[i * 3 + 2] = -16 + 47 * Math.random();
  }
  const dustGeometry = new THREE.BufferGeometry();
  dustGeometry.setAttribute("position", new THREE.BufferAttribute(dustPositions, 3));
  const dust = new THREE.Points(dustGeometry, new THREE.PointsMaterial({ color: 0x77dcff, size: 0.09, transparent: true, opacity: 0.8 }));
  scene.add(dust);

  const lamps: Phased<THREE.Mesh<THREE.CircleGeometry, THREE.MeshBasicMaterial>>[] = [];
  let lightsShown = true;
  const colour = new THREE.Color();
  const target = new THREE.Vector3();

  return {
    scene,
    board: { group: boardGroup, canvas: boardCanvas, texture: boardTexture },
    redrawBoard(leader) {
      paintBoard(boardCanvas, leader);
      boardTexture.needsUpdate = true;
    },
    addFacade(image) {
      const texture = new THREE.Texture(image);
      texture.colorSpace = THREE.SRGBColorSpace;
      texture.needsUpdate = true;
      const facade = new THREE.Mesh(
        new THREE.PlaneGeometry(48, 30),
        new THREE.MeshBasicMaterial({ map: texture, transparent: true, side: THREE.DoubleSide }),
      );
      facade.position.set(0, 15, -8);
      scene.add(facade);
      const deck = new THREE.Mesh(new THREE.BoxGeometry(30, 1.4, 14), lit(0x15132d, 0.18));
      deck.position.set(0, 0.7, -4.2);
      scene.add(deck);
      boardGroup.position.set(0, 15.9, -7.94);
      boardGroup.scale.setScalar(0.78);
      lampSpots.forEach(([x, y], i) => {
        const lamp = new THREE.Mesh(
          new THREE.CircleGeometry(0.33, 24),
          new THREE.MeshBasicMaterial({ color: 0x55ddff, transparent: true, opacity: 0.6, blending: THREE.AdditiveBlending, depthWrite: false }),
        );
        lamp.position.set(x, y, -7.92);
        lamp.visible = lightsShown;
        scene.add(lamp);
        lamps.push({ item: lamp, phase: 0.73 * i });
      });
    },
    setLightsShown(shown) {
      lightsShown = shown;
      for (const head of heads) {
        head.light.visible = shown;
        head.beam.visible = shown;
      }
      for (const lamp of lamps) lamp.item.visible = shown;
    },
    animate(t, dt) {
      for (const head of heads) {
        const { phase } = head;
        target.set(24 * Math.sin(0.45 * t + phase), 0.2, 8 + 13 * Math.cos(0.37 * t + phase));
        head.light.target.position.copy(target);
        const a = 0.5 * Math.sin(1.35 * t + phase) + 0.5;
        colour.setHSL((((0.035 * t + 0.16 * phase) % 1) + 1) % 1, 0.87, 0.62);
        head.light.color.copy(colour);
        head.light.intensity = 48 + 38 * a;
        head.beam.material.color.copy(colour);
        head.beam.material.opacity = 0.045 + 0.055 * a;
        aimBeam(head.beam, head.light.position, target);
      }
      for (const { item: lamp, phase } of lamps) {
        const b = 0.5 * Math.sin(4.2 * t + phase) + 0.5;
        lamp.material.color.setHSL((((0.055 * t + 0.14 * phase) % 1) + 1) % 1, 0.9, 0.62);
        lamp.material.opacity = 0.12 + 0.5 * b;
        lamp.scale.setScalar(0.76 + 0.46 * b);
      }
      for (const { item, phase } of tiles) item.opacity = 0.28 + 0.72 * (0.5 * Math.sin(7.2 * t + phase) + 0.5);
      dust.rotation.y += 0.025 * dt;
    },
  };
}
