// The gift stage's running scene: the crowd logic wired to its figures, the
// gift shows and coronations, the camera director, confetti and lights, and
// the frame loop. `window.liveStage` is made from it by the page's entry.
import * as THREE from "three";
import { StageCrowd, type CrowdMember, type GiftShow, type StageEvent } from "@/lib/gift-stage/stage-crowd";
import {
  cameraEase,
  cameraGoal,
  confettiPerBurst,
  coronationPose,
  maxFrameStep,
  showCamera,
  VELMO_CORONATION_DEPART,
  wingDurationSeconds,
  type CameraShot,
} from "@/lib/gift-stage/stage-math";
import { canvas, paintGlow, paintStar } from "./stage-canvases";
import { StageConfetti } from "./stage-confetti";
import { StageFigure, type StageImages } from "./stage-figure";
import { buildStageScene } from "./stage-scene";

export interface StageOptionsInput {
  maxCrowd?: unknown;
  wingMinGiftValue?: unknown;
  showStageLights?: unknown;
  showConfetti?: unknown;
}

export interface StageStatus {
  theme: string;
  crowd: number;
  shows: number;
}

export interface StageRuntime {
  pushEvent(event: StageEvent): boolean;
  reset(): void;
  setCharacterTheme(theme: string): void;
  configure(options: StageOptionsInput): void;
  destroy(): void;
  status(): StageStatus;
  crowd: StageCrowd;
  /** Called with the banner text and whether the gift is large when a show starts. */
  onBanner?: (text: string, large: boolean) => void;
  /** Called once the character sheet has loaded (figures can be made from then on). */
  onSheetLoaded?: () => void;
}

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`${url} could not be loaded`));
    image.src = url;
  });
}

function canvasTexture(paint: (c: HTMLCanvasElement) => void, size: number): THREE.CanvasTexture {
  const c = canvas(size, size);
  paint(c);
  const texture = new THREE.CanvasTexture(c);
  texture.colorSpace = THREE.SRGBColorSpace;
  return texture;
}

export function startStageRuntime(host: HTMLElement): StageRuntime {
  const renderer = new THREE.WebGLRenderer({ antialias: true, powerPreference: "high-performance" });
  renderer.setPixelRatio(Math.min(2, window.devicePixelRatio || 1));
  renderer.outputColorSpace = THREE.SRGBColorSpace;
  renderer.setSize(window.innerWidth, window.innerHeight);
  host.appendChild(renderer.domElement);
  const camera = new THREE.PerspectiveCamera(46, 9 / 16, 0.1, 150);
  camera.position.set(0, 12, 40);
  camera.aspect = window.innerWidth / Math.max(1, window.innerHeight);
  camera.updateProjectionMatrix();
  const stage = buildStageScene();
  stage.scene.add(camera);
  const confetti = new StageConfetti(stage.scene, camera);
  const onResize = () => {
    renderer.setSize(window.innerWidth, window.innerHeight);
    camera.aspect = window.innerWidth / Math.max(1, window.innerHeight);
    camera.updateProjectionMatrix();
  };
  window.addEventListener("resize", onResize);

  const images: StageImages = { bodies: {}, glow: canvasTexture(paintGlow, 128), star: canvasTexture(paintStar, 64) };
  const figures = new Map<string, StageFigure>();
  let theme = "variant";
  let time = 0;
  let last = performance.now();
  let frame = 0;
  let destroyed = false;

  const redrawBoard = (leader: CrowdMember | undefined) => {
    const figure = leader ? figures.get(leader.id) : undefined;
    stage.redrawBoard(leader && figure ? { name: leader.name, score: leader.score, head: figure.headCanvas } : undefined);
  };

  const runtime: StageRuntime = {
    crowd: undefined as unknown as StageCrowd,
    pushEvent: (event) => crowd.push(event, time),
    reset: () => crowd.reset(),
    setCharacterTheme(next) {
      theme = typeof next === "string" ? next : "chibi";
      for (const figure of figures.values()) figure.setTheme(theme);
    },
    configure(options) {
      crowd.configure({
        maxCrowd: typeof options.maxCrowd === "number" ? options.maxCrowd : undefined,
        wingMinGiftValue: typeof options.wingMinGiftValue === "number" ? options.wingMinGiftValue : undefined,
      });
      if (typeof options.showStageLights === "boolean") stage.setLightsShown(options.showStageLights);
      if (typeof options.showConfetti === "boolean") confetti.enabled = options.showConfetti;
    },
    destroy() {
      crowd.reset();
      destroyed = true;
      cancelAnimationFrame(frame);
      window.removeEventListener("resize", onResize);
      renderer.dispose();
      renderer.domElement.remove();
    },
    status: () => ({ theme, crowd: figures.size, shows: crowd.showsStarted }),
  };

  const crowd = new StageCrowd({
    memberAdded(member) {
      const figure = new StageFigure(member, images, theme);
      figures.set(member.id, figure);
      stage.scene.add(figure.group);
    },
    memberRemoved(member) {
      figures.get(member.id)?.dispose();
      figures.delete(member.id);
    },
    pictureChanged(member) {
      figures.get(member.id)?.loadPicture(() => {
        if (crowd.leader()?.id === member.id) redrawBoard(member);
      });
    },
    memberLeaving(member) {
      figures.get(member.id)?.startExit();
    },
    ranksChanged: redrawBoard,
    showStarted(show: GiftShow) {
      const figure = figures.get(show.memberId);
      if (figure) {
        if (show.actions.includes("jump-high")) figure.jumpUntil = time + wingDurationSeconds;
        if (show.actions.includes("wings")) figure.wingsUntil = time + wingDurationSeconds;
      }
      runtime.onBanner?.(`@${show.name} mengirim ${show.giftKey} ×${show.quantity}`, show.tier === "large");
      confetti.burst(confettiPerBurst[show.tier]);
    },
    coronationStarted(coronation) {
      const figure = figures.get(coronation.memberId);
      if (figure) {
        figure.wingsUntil = time + wingDurationSeconds;
        figure.jumpUntil = time + wingDurationSeconds;
        carryFrom = figure.group.position.clone();
        carryScale = figure.group.scale.x;
      }
      coronationBursts = 0;
    },
    coronationEnded() {
      confetti.clearCameraPieces();
    },
    cleared() {
      confetti.clear();
      shot = { mode: "idle" };
      shotStarted = time;
    },
  });
  runtime.crowd = crowd;
  let carryFrom = new THREE.Vector3();
  let carryScale = 1;
  let coronationBursts = 0;
  let shot: CameraShot = { mode: "idle" };
  let shotStarted = 0;
  const lookAt = new THREE.Vector3(0, 9, 0);
  const goalPosition = new THREE.Vector3();
  const goalLook = new THREE.Vector3();

  void loadImage("/assets/chibi/sheet.png").then(
    (sheet) => {
      images.sheet = sheet;
      crowd.sheetLoaded = true;
      for (const figure of figures.values()) figure.setTheme(theme);
      runtime.onSheetLoaded?.();
    },
    () => undefined,
  );
  void loadImage("/assets/effects/wings-pastel.png").then(
    (image) => {
      const texture = new THREE.Texture(image);
      texture.colorSpace = THREE.SRGBColorSpace;
      texture.needsUpdate = true;
      images.wings = texture;
    },
    () => undefined,
  );
  const bodyFiles = { forest: "forest-gremlin", spark: "spark-plush", dragon: "pastel-dragon" } as const;
  for (const [name, file] of Object.entries(bodyFiles) as [keyof typeof bodyFiles, string][]) {
    void loadImage(`/assets/characters/${file}.png`).then(
      (image) => {
        images.bodies[name] = image;
        for (const figure of figures.values()) figure.setTheme(theme);
      },
      () => undefined,
    );
  }
  void loadImage("/assets/stage/dj-neon-facade.png").then(
    (image) => stage.addFacade(image),
    () => undefined,
  );

  const cameraUp = new THREE.Vector3();
  const cameraForward = new THREE.Vector3();

  const tick = (nowMs: number) => {
    if (destroyed) return;
    frame = requestAnimationFrame(tick);
    const dt = Math.min(maxFrameStep, Math.max(0, (nowMs - last) / 1000));
    last = nowMs;
    time += dt;
    crowd.update(time);
    const show = crowd.show;
    const coronation = crowd.coronation;
    const coronationT = coronation ? time - coronation.startedAt : 0;

    // Camera director.
    const sender = show ? figures.get(show.memberId) : undefined;
    const wanted: CameraShot | undefined = show && sender
      ? showCamera({
          tier: show.tier,
          actions: show.actions,
          t: time - show.startedAt,
          sender: sender.group.position,
          ranked: sender.member.rank !== null,
          slot: sender.member.slot,
        })
      : show
        ? undefined
        : { mode: "idle" };
    if (wanted) {
      if (wanted.mode !== shot.mode) shotStarted = time;
      shot = wanted;
    }
    const goal = cameraGoal(shot, time - shotStarted, time);
    const share = cameraEase(shot.mode, dt);
    goalPosition.set(goal.position.x, goal.position.y, goal.position.z);
    goalLook.set(goal.lookAt.x, goal.lookAt.y, goal.lookAt.z);
    camera.position.lerp(goalPosition, share);
    lookAt.lerp(goalLook, share);
    camera.fov += (goal.fov - camera.fov) * share;
    camera.updateProjectionMatrix();
    camera.up.set(0, 1, 0);
    camera.lookAt(lookAt);
    camera.rotateZ(0.012 * Math.sin(0.55 * time));
    camera.updateMatrixWorld();

    // Figures.
    cameraUp.set(0, 1, 0).applyQuaternion(camera.quaternion);
    camera.getWorldDirection(cameraForward);
    for (const figure of figures.values()) {
      const member = figure.member;
      const isSender = show?.memberId === member.id;
      const isLeader = coronation?.memberId === member.id;
      let carried: { position: THREE.Vector3; scale: number; wingsFade: number } | undefined;
      if (isLeader) {
        const pose = coronationPose(coronationT, carryScale, figure.homeScale());
        const goalPoint = camera.position.clone().addScaledVector(cameraForward, 16).addScaledVector(cameraUp, -1.7);
        const home = figure.home();
        const homePoint = new THREE.Vector3(home.x, home.y, home.z);
        const position =
          pose.stage === "arrive"
            ? carryFrom.clone().lerp(goalPoint, pose.k)
            : pose.stage === "hold"
              ? goalPoint
              : goalPoint.clone().lerp(homePoint, pose.k);
        carried = { position: position.addScaledVector(cameraUp, pose.lift), scale: pose.scale, wingsFade: pose.fade };
        if (pose.stage === "depart") confetti.fadeCameraPieces(pose.fade);
      }
      figure.update({
        t: time,
        dt,
        highlighted: isSender,
        spin: isSender && (show?.actions.includes("spin") ?? false),
        excited: isSender,
        dimmed: (show !== undefined && !isSender) || (coronation !== undefined && !isLeader),
        carried,
      });
    }
    // Coronation confetti: a large burst at once and every 0.72 s until the departure.
    if (coronation && coronationT < VELMO_CORONATION_DEPART && coronationT >= coronationBursts * 0.72) {
      coronationBursts += 1;
      confetti.cameraBurst(confettiPerBurst.large);
    }
    confetti.update(dt);
    stage.animate(time, dt);
    renderer.render(stage.scene, camera);
  };
  frame = requestAnimationFrame(tick);
  return runtime;
}
