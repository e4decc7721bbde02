object Form1: TForm1
  Left = 1
  object Panel1: TPanel
    Top = 2
  end
